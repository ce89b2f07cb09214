#pragma once

#include <cstdint>

#include "engine/render/Bitmap.h"

namespace engine {

// Simple filters on bitmaps for effects drawn off-screen (blur, glow).
class BitmapFilters {
public:
  // Blurs in place with `passes` box blurs of `radius` pixels on each axis (three
  // passes come close to a Gaussian). Colours are weighted by alpha, so transparent
  // pixels do not darken the edges.
  static void blur(Bitmap& bitmap, int radius, int passes = 3);
  // A copy of `source` grown by `radius` pixels on each side, with a blurred halo of
  // `color` (0xRRGGBB) behind it; `strength` multiplies the halo's alpha.
  static Bitmap glow(const Bitmap& source, std::uint32_t color, int radius, double strength = 1.0);
};

}  // namespace engine
