/*
 * Keeps the size of the root object, announces size changes and sends the per-frame event. A
 * broadcast first collects its receivers and then dispatches to them one by one, with
 * broadcasting_ telling a nested call not to touch the list that the outer one is still walking.
 */
#include "engine/display/Stage.h"

#include <vector>

#include "engine/core/Event.h"

namespace engine {

Stage::Stage(int width, int height, std::uint32_t color) : width_(width), height_(height), color_(color) {}

void Stage::setStageSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  markChanged();
  // Sent after the fields are set, so a listener that asks the stage already reads the new size.
  dispatchEventWith(EventType::RESIZE, false, Point{static_cast<double>(width), static_cast<double>(height)});
}

void Stage::broadcastEnterFrame(double passedSeconds) {
  std::vector<std::shared_ptr<DisplayObject>> nested;
  std::vector<std::shared_ptr<DisplayObject>>& targets = broadcasting_ ? nested : enterFrameTargets_;
  bool outer = !broadcasting_;
  broadcasting_ = true;
  // The destructor also runs when a listener throws, so the list lets go of its objects and the
  // outer call resets the flag.
  struct Unwind {
    Stage& stage;
    std::vector<std::shared_ptr<DisplayObject>>& targets;
    bool outer;
    ~Unwind() {
      targets.clear();
      if (outer) stage.broadcasting_ = false;
    }
  } unwind{*this, targets, outer};
  collectBroadcastTargets(EventType::ENTER_FRAME, targets);
  for (auto& target : targets) {
    // The list's shared_ptr keeps a removed object alive, so this test is what skips it.
    if (target->stage() != this) continue;
    // One event each, as a listener may change it; short type, no allocation.
    Event event(EventType::ENTER_FRAME, false, passedSeconds);
    target->dispatchEvent(event);
  }
}

Rectangle Stage::getBounds(const DisplayObject* targetSpace) const {
  return localRectBounds({0.0, 0.0, static_cast<double>(width_), static_cast<double>(height_)}, targetSpace);
}

DisplayObject* Stage::hitTest(const Point& localPoint) {
  if (!visible() || !touchable()) return nullptr;
  if (localPoint.x < 0 || localPoint.y < 0 || localPoint.x >= width_ || localPoint.y >= height_)
    return nullptr;
  if (DisplayObject* hit = DisplayObjectContainer::hitTest(localPoint)) return hit;
  return this;
}

}  // namespace engine
