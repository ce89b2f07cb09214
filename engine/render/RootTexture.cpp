#include "engine/render/RootTexture.h"

#include <algorithm>
#include <stdexcept>

#include "engine/render/TextureRegistry.h"

namespace engine {

RootTexture::RootTexture(std::shared_ptr<const Bitmap> pixels, double scale, RenderBackend* backend)
    : pixels_(std::move(pixels)), scale_(scale) {
  if (!pixels_) throw std::invalid_argument("a texture needs pixels");
  if (!(scale_ > 0.0)) throw std::invalid_argument("a texture's scale must be positive");
  if (backend) upload(*backend);
  TextureRegistry::add(this);
}

RootTexture::~RootTexture() {
  TextureRegistry::remove(this);
  for (const Upload& u : uploads_)
    if (u.handle != 0) u.backend->destroyTexture(u.handle);
}

TextureHandle RootTexture::handle() const { return uploads_.empty() ? 0 : uploads_.front().handle; }

TextureHandle RootTexture::handleFor(RenderBackend& backend) const {
  for (const Upload& u : uploads_)
    if (u.backend == &backend) return u.handle;
  return upload(backend);
}

TextureHandle RootTexture::upload(RenderBackend& backend) const {
  TextureHandle h = pixels_->empty() ? 0 : backend.createSharedTexture(pixels_);
  // A failed upload is remembered too, so that a broken texture is not retried every frame.
  uploads_.push_back({&backend, h});
  return h;
}

void RootTexture::setQuadUVs(Vertex quad[4]) const {
  quad[0].u = 0.f, quad[0].v = 0.f;
  quad[1].u = 1.f, quad[1].v = 0.f;
  quad[2].u = 0.f, quad[2].v = 1.f;
  quad[3].u = 1.f, quad[3].v = 1.f;
}

void RootTexture::restore(RenderBackend& backend) {
  auto it =
      std::find_if(uploads_.begin(), uploads_.end(), [&](const Upload& u) { return u.backend == &backend; });
  if (it == uploads_.end()) {
    upload(backend);
    return;
  }
  if (it->handle != 0) backend.destroyTexture(it->handle);
  it->handle = pixels_->empty() ? 0 : backend.createSharedTexture(pixels_);
}

void RootTexture::forgetBackend(const RenderBackend& backend) {
  std::erase_if(uploads_, [&](const Upload& u) { return u.backend == &backend; });
}

}  // namespace engine
