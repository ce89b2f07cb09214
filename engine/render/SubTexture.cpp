/*
 * Maps coordinates within a region to root texture coordinates by undoing the rotation and handing
 * the position to the parent, so regions nested in regions resolve one level at a time.
 */
#include "engine/render/SubTexture.h"

#include <stdexcept>

namespace engine {

SubTexture::SubTexture(std::shared_ptr<const Texture> parent, const Rectangle& region,
                       std::optional<Rectangle> frame, bool rotated)
    : parent_(std::move(parent)), region_(region), frame_(frame), rotated_(rotated) {
  if (!parent_) throw std::invalid_argument("a sub-texture needs a parent texture");
}

// With rotation, the upright top-right corner (1, 0) gives su = 1 and sv = 1, the bottom-right of
// the stored region.
Point SubTexture::mapUV(double u, double v) const {
  // Upright (u, v) -> position inside the stored region.
  double su = rotated_ ? 1.0 - v : u;
  double sv = rotated_ ? u : v;
  double px = region_.x + su * region_.width;
  double py = region_.y + sv * region_.height;
  double pw = parent_->regionWidth(), ph = parent_->regionHeight();
  // The parent takes 0..1, so points are divided by its size; a parent without size yields 0
  // instead of dividing by zero.
  return parent_->mapUV(pw > 0.0 ? px / pw : 0.0, ph > 0.0 ? py / ph : 0.0);
}

void SubTexture::setQuadUVs(Vertex quad[4]) const {
  static constexpr double CORNERS[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    Point p = mapUV(CORNERS[i][0], CORNERS[i][1]);
    quad[i].u = static_cast<float>(p.x);
    quad[i].v = static_cast<float>(p.y);
  }
}

}  // namespace engine
