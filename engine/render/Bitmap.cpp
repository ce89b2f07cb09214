/*
 * Keeps each pixel as four bytes, red first and alpha last, splitting and joining 0xRRGGBBAA
 * values by shifts so that the machine's byte order does not matter.
 */
#include "engine/render/Bitmap.h"

#include <stdexcept>

namespace engine {

Bitmap::Bitmap(int w, int h, std::uint32_t fill) {
  if (w < 0 || h < 0) throw std::invalid_argument("bitmap size must not be negative");
  width = w;
  height = h;
  // Multiplied as size_t, since large sizes would overflow an int. The new bytes start at zero, so
  // a fill of 0 is already done.
  rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  if (fill == 0) return;
  const std::uint8_t c[4] = {static_cast<std::uint8_t>(fill >> 24), static_cast<std::uint8_t>(fill >> 16),
                             static_cast<std::uint8_t>(fill >> 8), static_cast<std::uint8_t>(fill)};
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = c[0];
    rgba[i + 1] = c[1];
    rgba[i + 2] = c[2];
    rgba[i + 3] = c[3];
  }
}

std::uint32_t Bitmap::pixel(int x, int y) const {
  if (!contains(x, y)) return 0;
  // With width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void Bitmap::setPixel(int x, int y, std::uint32_t c) {
  if (!contains(x, y)) return;
  std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = static_cast<std::uint8_t>(c >> 24);
  p[1] = static_cast<std::uint8_t>(c >> 16);
  p[2] = static_cast<std::uint8_t>(c >> 8);
  p[3] = static_cast<std::uint8_t>(c);
}

}  // namespace engine
