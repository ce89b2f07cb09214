#pragma once

#include <memory>
#include <optional>

#include "engine/render/Texture.h"

namespace engine {

// A region of another texture, as atlases hand them out.
// - `region` is in the parent's points, measured in the parent's upright content.
// - `rotated`: the picture is stored turned 90 degrees clockwise inside the region
//   (the usual atlas packer convention), so it shows region.height wide and
//   region.width high; the upright picture's top-left corner sits at the region's
//   top-right corner.
// - `frame`: for a trimmed picture, the untrimmed rectangle relative to the upright
//   region (x and y zero or negative); width() and height() are the frame's size.
class SubTexture final : public Texture {
public:
  SubTexture(std::shared_ptr<const Texture> parent, const Rectangle& region,
             std::optional<Rectangle> frame = std::nullopt, bool rotated = false);

  double width() const override { return frame_ ? frame_->width : regionWidth(); }
  double height() const override { return frame_ ? frame_->height : regionHeight(); }
  double regionWidth() const override { return rotated_ ? region_.height : region_.width; }
  double regionHeight() const override { return rotated_ ? region_.width : region_.height; }
  double scale() const override { return parent_->scale(); }
  const std::optional<Rectangle>& frame() const override { return frame_; }
  const Texture* root() const override { return parent_->root(); }
  TextureHandle handle() const override { return parent_->root()->handle(); }
  void setQuadUVs(Vertex quad[4]) const override;
  Point mapUV(double u, double v) const override;

  const std::shared_ptr<const Texture>& parent() const { return parent_; }
  const Rectangle& region() const { return region_; }
  bool rotated() const { return rotated_; }

private:
  std::shared_ptr<const Texture> parent_;
  Rectangle region_;
  std::optional<Rectangle> frame_;
  bool rotated_;
};

}  // namespace engine
