/*
 * Answers where a touch is, how far it moved and whether it belongs to an object, from its last
 * two global positions and a weakly held target.
 */
#include "engine/input/Touch.h"

#include "engine/display/DisplayObjectContainer.h"

namespace engine {

DisplayObject* Touch::target() const { return target_.lock().get(); }

void Touch::setPosition(double x, double y) {
  previousGlobalX_ = globalX_;
  previousGlobalY_ = globalY_;
  globalX_ = x;
  globalY_ = y;
}

Point Touch::getLocation(const DisplayObject* space) const {
  Point p{globalX_, globalY_};
  return space ? space->globalToLocal(p) : p;
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
  Point p{previousGlobalX_, previousGlobalY_};
  return space ? space->globalToLocal(p) : p;
}

// Converts both ends before subtracting, so the movement comes out in the units of `space`, not in
// stage pixels.
Point Touch::getMovement(const DisplayObject* space) const {
  Point now = getLocation(space), before = getPreviousLocation(space);
  return {now.x - before.x, now.y - before.y};
}

bool Touch::isTouching(const DisplayObject* object) const {
  auto target = target_.lock();
  if (!target || !object) return false;
  // The walk starts at the target itself, so an object counts as touching itself.
  for (const DisplayObject* o = target.get(); o; o = o->parent())
    if (o == object) return true;
  return false;
}

}  // namespace engine
