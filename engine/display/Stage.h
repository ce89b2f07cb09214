#pragma once

#include <cstdint>

#include "engine/display/DisplayObjectContainer.h"

namespace engine {

// The root of the display tree: one per engine, measured in screen pixels (top-left
// origin, unscaled). A touch on no other object hits the stage itself.
class Stage : public DisplayObjectContainer {
public:
  Stage(int width, int height, std::uint32_t color = 0x000000);

  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  // Dispatches "resize" with the new size as a Point when it changes.
  void setStageSize(int width, int height);
  // Background colour, 0xRRGGBB.
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t color) {
    color_ = color;
    markChanged();
  }

  // Sends "enterFrame" with the passed seconds (double) to every object on the stage
  // that listens for it, in tree order. The receivers are chosen before the first
  // one runs: objects added meanwhile wait for the next frame, objects removed
  // meanwhile are skipped.
  void broadcastEnterFrame(double passedSeconds);

  // The stage's bounds are its full size.
  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& localPoint) override;

protected:
  Stage* asStage() override { return this; }

private:
  int width_;
  int height_;
  // Reused every frame; a broadcast from inside one takes a list of its own.
  std::vector<std::shared_ptr<DisplayObject>> enterFrameTargets_;
  bool broadcasting_ = false;
  std::uint32_t color_;
};

}  // namespace engine
