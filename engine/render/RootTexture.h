#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// A texture that owns pixels: the source bitmap is kept for as long as the texture
// lives, so that it can be uploaded again after a lost device (TextureRegistry) and
// to further back ends on demand. Registers itself with the TextureRegistry.
class RootTexture final : public Texture {
public:
  // `backend` may be null: the texture then has handle 0 until it is first drawn.
  RootTexture(std::shared_ptr<const Bitmap> pixels, double scale, RenderBackend* backend);
  ~RootTexture() override;
  RootTexture(const RootTexture&) = delete;
  RootTexture& operator=(const RootTexture&) = delete;

  double width() const override { return pixels_->width / scale_; }
  double height() const override { return pixels_->height / scale_; }
  double regionWidth() const override { return width(); }
  double regionHeight() const override { return height(); }
  double scale() const override { return scale_; }
  const std::optional<Rectangle>& frame() const override { return noFrame_; }
  const Texture* root() const override { return this; }
  TextureHandle handle() const override;
  TextureHandle handleFor(RenderBackend& backend) const override;
  void setQuadUVs(Vertex quad[4]) const override;
  Point mapUV(double u, double v) const override { return {u, v}; }

  const Bitmap& pixels() const { return *pixels_; }
  const std::shared_ptr<const Bitmap>& sharedPixels() const { return pixels_; }
  int pixelWidth() const { return pixels_->width; }
  int pixelHeight() const { return pixels_->height; }

  // Drops any upload on `backend` and uploads the kept pixels afresh.
  void restore(RenderBackend& backend);
  // Forgets the uploads on a back end that is going away (without calling it).
  void forgetBackend(const RenderBackend& backend);

private:
  struct Upload {
    RenderBackend* backend;
    TextureHandle handle;
  };
  TextureHandle upload(RenderBackend& backend) const;

  std::shared_ptr<const Bitmap> pixels_;
  double scale_;
  std::optional<Rectangle> noFrame_;
  // The first entry is the back end the texture was made with.
  mutable std::vector<Upload> uploads_;
};

}  // namespace engine
