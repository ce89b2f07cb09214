/*
 * Applies an optional clip rectangle, given in the sprite's own space, to the bounds, hit testing
 * and drawing that the container base class provides.
 */
#include "engine/display/Sprite.h"

#include "engine/render/Painter.h"

namespace engine {

Rectangle Sprite::getBounds(const DisplayObject* targetSpace) const {
  Rectangle content = DisplayObjectContainer::getBounds(targetSpace);
  if (!clipRect_) return content;
  Rectangle clip = localRectBounds(*clipRect_, targetSpace);
  Rectangle both = content.intersection(clip);
  // Without overlap the result has no size but still sits at the clip's corner, not at (0,0).
  if (both.isEmpty()) return {clip.x, clip.y, 0.0, 0.0};
  return both;
}

DisplayObject* Sprite::hitTest(const Point& localPoint) {
  if (clipRect_ && !clipRect_->contains(localPoint.x, localPoint.y)) return nullptr;
  return DisplayObjectContainer::hitTest(localPoint);
}

void Sprite::render(Painter& painter) {
  if (clipRect_) {
    if (clipRect_->isEmpty()) return;
    painter.pushClip(*clipRect_);
  }
  DisplayObjectContainer::render(painter);
}

}  // namespace engine
