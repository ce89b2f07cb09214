/*
 * Crops a rendered picture to its opaque bounds and records the offset and full frame size, from
 * which its place in the frame can be restored.
 */
#include "Sprite.h"

namespace assetc {

Sprite Sprite::fromRender(std::string name, std::string origin, const Bitmap& full) {
  Sprite s;
  s.name = std::move(name);
  s.origin = std::move(origin);
  s.frameWidth = full.width();
  s.frameHeight = full.height();
  PixelRect bounds = full.opaqueBounds();
  if (bounds.empty()) bounds = {0, 0, 1, 1};
  s.trimLeft = bounds.x;
  s.trimTop = bounds.y;
  s.image = full.crop(bounds);
  s.image.bleedColour(2);
  return s;
}

}  // namespace assetc
