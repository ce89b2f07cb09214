#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// A texture that owns pixels. Uploads after a lost device (TextureRegistry) and to
// further back ends on demand need the source pixels again: a texture with a reload
// source (its file, read again) lets go of its decoded pixels once a back end that
// copies them has them, and reads them back only when needed; a texture without one
// keeps its pixels for its whole life. Registers itself with the TextureRegistry.
class RootTexture final : public Texture {
public:
  // Gives the source pixels again; throws when they cannot be had.
  using Reload = std::function<Bitmap()>;

  // `backend` may be null: the texture then has handle 0 until it is first drawn.
  RootTexture(std::shared_ptr<const Bitmap> pixels, double scale, RenderBackend* backend, Reload reload = {});
  // A reload source that decodes the PNG file at `path`.
  static Reload fromFile(std::string path);
  ~RootTexture() override;
  RootTexture(const RootTexture&) = delete;
  RootTexture& operator=(const RootTexture&) = delete;

  double width() const override { return pixelWidth_ / scale_; }
  double height() const override { return pixelHeight_ / scale_; }
  double regionWidth() const override { return width(); }
  double regionHeight() const override { return height(); }
  double scale() const override { return scale_; }
  const std::optional<Rectangle>& frame() const override { return noFrame_; }
  const Texture* root() const override { return this; }
  TextureHandle handle() const override;
  TextureHandle handleFor(RenderBackend& backend) const override;
  void setQuadUVs(Vertex quad[4]) const override;
  Point mapUV(double u, double v) const override { return {u, v}; }

  // The source pixels, read again from the reload source when they were let go
  // (null when that fails).
  std::shared_ptr<const Bitmap> sharedPixels() const;
  // Whether the decoded pixels are held now.
  bool holdsPixels() const { return pixels_ != nullptr; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  // The alpha of every texel, one byte each, rows top to bottom: made on first demand (reading the
  // pixels again when they were let go) and kept, for silhouettes drawn on the CPU. Empty when the
  // pixels cannot be had.
  const std::vector<std::uint8_t>& alphaPlane() const;

  // The kept pixels were changed in place by their owner (a texture made from pixels that it
  // redraws): every upload takes them again, in place where the back end can.
  void pixelsChanged();

  // Drops any upload on `backend` and uploads the kept pixels afresh.
  void restore(RenderBackend& backend);
  // Forgets the uploads on a back end that is going away (without calling it).
  void forgetBackend(const RenderBackend& backend);

private:
  // The pixels read again from the reload source, for one use (null when that fails).
  std::shared_ptr<Bitmap> reloadPixels() const;
  struct Upload {
    RenderBackend* backend;
    TextureHandle handle;
  };
  TextureHandle upload(RenderBackend& backend) const;
  TextureHandle send(RenderBackend& backend) const;

  mutable std::shared_ptr<const Bitmap> pixels_;
  int pixelWidth_, pixelHeight_;
  double scale_;
  Reload reload_;
  std::optional<Rectangle> noFrame_;
  mutable std::vector<std::uint8_t> alpha_;
  // The first entry is the back end the texture was made with.
  mutable std::vector<Upload> uploads_;
};

}  // namespace engine
