/*
 * Draws a textured quad: Quad fills the four vertices, then the corners are moved for a trimmed
 * texture and the UVs are set. The size is kept apart from the texture, so swapping textures
 * leaves the layout alone until readjustSize() runs. The constructor and setTexture() share one
 * null check, which lets the other methods dereference the pointer freely.
 */
#include "engine/display/Image.h"

#include <stdexcept>

#include "engine/render/Texture.h"

namespace engine {

namespace {
const std::shared_ptr<Texture>& checked(const std::shared_ptr<Texture>& texture) {
  if (!texture) throw std::invalid_argument("Image: the texture is null");
  return texture;
}
}  // namespace

Image::Image(std::shared_ptr<Texture> texture) : Quad(0.0, 0.0, 0xffffff), texture_(checked(texture)) {
  readjustSize();
}

void Image::setTexture(std::shared_ptr<Texture> texture) {
  if (checked(texture) == texture_) return;
  texture_ = std::move(texture);
  markChanged();
}

void Image::readjustSize() { Quad::readjustSize(texture_->width(), texture_->height()); }

const Texture* Image::renderTexture() const { return texture_.get(); }

void Image::buildVertices(Vertex out[4]) const {
  Quad::buildVertices(out);
  const auto& frame = texture_->frame();
  if (frame && texture_->width() > 0 && texture_->height() > 0) {
    // Place the stored region inside the untrimmed picture, scaled like the picture.
    double sx = quadWidth() / texture_->width(), sy = quadHeight() / texture_->height();
    // A texture 100 wide drawn at 200 gives sx = 2, so a frame x of -10 and a region width of 50
    // put left at 20 and right at 120.
    float left = static_cast<float>(-frame->x * sx), top = static_cast<float>(-frame->y * sy);
    float right = left + static_cast<float>(texture_->regionWidth() * sx);
    float bottom = top + static_cast<float>(texture_->regionHeight() * sy);
    out[0].x = left, out[0].y = top;
    out[1].x = right, out[1].y = top;
    out[2].x = left, out[2].y = bottom;
    out[3].x = right, out[3].y = bottom;
  }
  texture_->setQuadUVs(out);
}

}  // namespace engine
