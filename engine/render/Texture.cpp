/*
 * Builds textures from files, PNG bytes, bitmaps, a fill colour or a region of another texture.
 * The pixel sources end in a RootTexture that holds a shared, immutable Bitmap, while a region
 * becomes a SubTexture on its parent and needs no back end.
 */
#include "engine/render/Texture.h"

#include <cmath>
#include <stdexcept>

#include "engine/files/PngDecoder.h"
#include "engine/render/RootTexture.h"
#include "engine/render/SubTexture.h"

namespace engine {

namespace {
RenderBackend* backendOrCurrent(RenderBackend* backend) {
  return backend ? backend : RenderBackend::current();
}
}  // namespace

std::shared_ptr<Texture> Texture::fromFile(const std::string& path, double scale, RenderBackend* backend) {
  // Makes the RootTexture directly instead of through fromBitmap, because it also passes an
  // argument made from the path.
  return std::make_shared<RootTexture>(std::make_shared<const Bitmap>(PngDecoder::decodeFile(path)), scale,
                                       backendOrCurrent(backend), RootTexture::fromFile(path));
}

std::shared_ptr<Texture> Texture::fromPngData(const std::vector<std::uint8_t>& png,
                                              const std::string& sourceName, double scale,
                                              RenderBackend* backend) {
  return fromBitmap(PngDecoder::decode(png, sourceName), scale, backend);
}

std::shared_ptr<Texture> Texture::fromBitmap(Bitmap pixels, double scale, RenderBackend* backend) {
  return std::make_shared<RootTexture>(std::make_shared<const Bitmap>(std::move(pixels)), scale,
                                       backendOrCurrent(backend));
}

std::shared_ptr<Texture> Texture::empty(double width, double height, double scale, std::uint32_t rgba,
                                        RenderBackend* backend) {
  if (!(scale > 0.0)) throw std::invalid_argument("a texture's scale must be positive");
  // Must come before the casts below, as converting an out-of-range double to int is undefined.
  // The negated comparison also refuses NaN.
  if (!(width * scale <= 16384.0 && height * scale <= 16384.0))
    throw std::invalid_argument("texture too large");
  // Rounds up so that a partial pixel still gets room: 10.5 points at scale 1.5 make 15.75, so 16
  // pixels. Negative sizes become 0.
  int w = static_cast<int>(std::ceil(std::max(0.0, width) * scale));
  int h = static_cast<int>(std::ceil(std::max(0.0, height) * scale));
  return fromBitmap(Bitmap(w, h, rgba), scale, backend);
}

std::shared_ptr<Texture> Texture::fromTexture(std::shared_ptr<const Texture> parent, const Rectangle& region,
                                              std::optional<Rectangle> frame, bool rotated) {
  return std::make_shared<SubTexture>(std::move(parent), region, frame, rotated);
}

}  // namespace engine
