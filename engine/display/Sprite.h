#pragma once

#include <optional>

#include "engine/display/DisplayObjectContainer.h"

namespace engine {

// A container that can clip its content to a rectangle of its own space.
class Sprite : public DisplayObjectContainer {
public:
  Sprite() = default;

  // Only content inside the rectangle is drawn and takes touches; an empty
  // rectangle hides everything.
  const std::optional<Rectangle>& clipRect() const { return clipRect_; }
  void setClipRect(std::optional<Rectangle> rect) {
    clipRect_ = rect;
    markChanged();
  }

  // With a clip rectangle: the part of the content's bounds inside it.
  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;

private:
  std::optional<Rectangle> clipRect_;
};

}  // namespace engine
