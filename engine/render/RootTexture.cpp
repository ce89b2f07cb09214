/*
 * Keeps one picture and its list of uploads, one handle per back end. Every new handle comes from
 * send(), which uploads the held bitmap or, when that was let go, a fresh read from the reload
 * source. The bitmap, the upload list and the alpha plane are mutable, so const calls such as
 * handleFor() and alphaPlane() can change them, and no lock guards that.
 */
#include "engine/render/RootTexture.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/files/PngDecoder.h"
#include "engine/render/TextureRegistry.h"

namespace engine {

RootTexture::RootTexture(std::shared_ptr<const Bitmap> pixels, double scale, RenderBackend* backend,
                         Reload reload)
    : pixels_(std::move(pixels)), scale_(scale), reload_(std::move(reload)) {
  if (!pixels_) throw std::invalid_argument("a texture needs pixels");
  // Written as a negation so that NaN is refused as well.
  if (!(scale_ > 0.0)) throw std::invalid_argument("a texture's scale must be positive");
  // The size is copied before the upload: send() refuses a size of zero, and may let go of the
  // bitmap that holds it.
  pixelWidth_ = pixels_->width;
  pixelHeight_ = pixels_->height;
  if (backend) upload(*backend);
  // Comes last, because a constructor that throws runs no destructor to take the pointer out
  // again.
  TextureRegistry::add(this);
}

RootTexture::~RootTexture() {
  TextureRegistry::remove(this);
  // The entries hold plain pointers, so a back end that is destroyed first must already have gone
  // through forgetBackend().
  for (const Upload& u : uploads_)
    if (u.handle != 0) u.backend->destroyTexture(u.handle);
}

TextureHandle RootTexture::handle() const { return uploads_.empty() ? 0 : uploads_.front().handle; }

TextureHandle RootTexture::handleFor(RenderBackend& backend) const {
  // An entry with handle 0 matches too, which is what stops a failed upload from being tried again
  // here.
  for (const Upload& u : uploads_)
    if (u.backend == &backend) return u.handle;
  return upload(backend);
}

RootTexture::Reload RootTexture::fromFile(std::string path) {
  return [path = std::move(path)] { return PngDecoder::decodeFile(path); };
}

std::shared_ptr<const Bitmap> RootTexture::sharedPixels() const {
  if (pixels_ || !reload_) return pixels_;
  return reloadPixels();
}

std::shared_ptr<Bitmap> RootTexture::reloadPixels() const {
  if (!reload_) return nullptr;
  try {
    auto again = std::make_shared<Bitmap>(reload_());
    // A source that changed size since would not fit the regions cut from it.
    if (again->width == pixelWidth_ && again->height == pixelHeight_) return again;
    std::fprintf(stderr, "texture source changed size (%dx%d, was %dx%d): not restored\n", again->width,
                 again->height, pixelWidth_, pixelHeight_);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot read a texture's pixels again: %s\n", e.what());
  }
  return nullptr;
}

TextureHandle RootTexture::send(RenderBackend& backend) const {
  if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return 0;
  if (!pixels_ && reload_) {
    // Read again for this upload alone: the back end may have them.
    std::shared_ptr<Bitmap> again = reloadPixels();
    return again ? backend.adoptTexture(std::move(again)) : 0;
  }
  std::shared_ptr<const Bitmap> source = sharedPixels();
  if (!source) return 0;
  TextureHandle h = backend.createSharedTexture(source);
  // A back end that copies the pixels has them now; the reload source gives them again.
  if (h != 0 && reload_ && !backend.keepsPixels()) pixels_.reset();
  return h;
}

TextureHandle RootTexture::upload(RenderBackend& backend) const {
  TextureHandle h = send(backend);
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

const std::vector<std::uint8_t>& RootTexture::alphaPlane() const {
  if (!alpha_.empty() || pixelWidth_ <= 0 || pixelHeight_ <= 0) return alpha_;
  std::shared_ptr<const Bitmap> source = sharedPixels();
  if (!source || source->width != pixelWidth_ || source->height != pixelHeight_) return alpha_;
  alpha_.resize(static_cast<std::size_t>(pixelWidth_) * pixelHeight_);
  // Four bytes a texel, alpha last: in a picture 4 wide, texel (1, 2) is i = 9, so its alpha is
  // byte 39.
  for (std::size_t i = 0; i < alpha_.size(); ++i) alpha_[i] = source->rgba[i * 4 + 3];
  return alpha_;
}

void RootTexture::pixelsChanged() {
  // Cleared before the early return, so the next alphaPlane() builds it anew even when no pixels
  // are held.
  alpha_.clear();
  if (!pixels_) return;
  for (Upload& u : uploads_) {
    if (u.handle != 0 && u.backend->updateTexture(u.handle, *pixels_)) continue;
    if (u.handle != 0) u.backend->destroyTexture(u.handle);
    u.handle = send(*u.backend);
  }
}

void RootTexture::restore(RenderBackend& backend) {
  auto it =
      std::find_if(uploads_.begin(), uploads_.end(), [&](const Upload& u) { return u.backend == &backend; });
  if (it == uploads_.end()) {
    upload(backend);
    return;
  }
  if (it->handle != 0) backend.destroyTexture(it->handle);
  // The entry is refilled where it stands, so the order that handle() relies on stays the same.
  it->handle = send(backend);
}

void RootTexture::forgetBackend(const RenderBackend& backend) {
  // If the first entry goes, handle() answers for the next one, or gives 0 when none is left.
  std::erase_if(uploads_, [&](const Upload& u) { return u.backend == &backend; });
}

}  // namespace engine
