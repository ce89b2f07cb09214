#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class DisplayObject;
class DisplayObjectContainer;
class Painter;
class Stage;

// What a frame draws below one layer (everything drawn before it), kept in a picture of the screen
// while none of it changes, and shown from that picture: a battle's sky, ground and resting fort
// under its moving units cost one copy instead of their triangles. The picture is made on the second
// frame in a row on which nothing below the layer changed, so a scene in motion is drawn as before;
// a frame from the picture has the very pixels of a full drawing. Changes are read from the display
// tree's change counts (DisplayObject::ownChange, treeChange, globalChange), so the check costs a walk
// along the layer's ancestors. Without a picture (a back end without targets, a masked or clipped
// ancestor, the layer off the stage) the frame is drawn in full.
class StillBackdrop {
public:
  explicit StillBackdrop(std::shared_ptr<DisplayObject> layer);
  ~StillBackdrop();
  StillBackdrop(const StillBackdrop&) = delete;
  StillBackdrop& operator=(const StillBackdrop&) = delete;

  // One whole frame of the stage, beginFrame to endFrame.
  void renderFrame(Painter& painter, Stage& stage);
  // The device lost its targets' pixels (a reset): the picture is made again, in a new target.
  void forgetPicture();

  const std::weak_ptr<DisplayObject>& layer() const { return layer_; }
  // Whether the last frame came from the picture, and how many pictures were made.
  bool lastFrameFromPicture() const { return fromPicture_; }
  std::uint64_t picturesMade() const { return picturesMade_; }

private:
  bool findPath(DisplayObject& layer, Stage& stage);
  bool stillSince(std::uint64_t count) const;
  bool makePicture(Painter& painter, Stage& stage);
  // Everything below the layer, told to the back end as still (RenderBackend::drawStill).
  void drawStill(Painter& painter);
  void drawBelow(Painter& painter, std::size_t depth);
  void drawFrom(Painter& painter, std::size_t depth);
  void releaseTarget();

  std::weak_ptr<DisplayObject> layer_;
  // The stage down to the layer's parent, then the layer; reused every frame.
  std::vector<DisplayObject*> path_;
  RenderBackend* backend_ = nullptr;
  TextureHandle target_ = 0;
  int width_ = 0, height_ = 0;
  bool hasPicture_ = false;
  std::uint64_t pictureAt_ = 0;
  bool drawnBefore_ = false;
  std::uint64_t drawnAt_ = 0;
  bool fromPicture_ = false;
  std::uint64_t picturesMade_ = 0;
};

}  // namespace engine
