#pragma once

#include <cstdint>

#include "engine/geom/Geom.h"
#include "engine/render/Bitmap.h"

namespace engine {

class DisplayObject;

// Draws a display object into a bitmap through an off-screen HeadlessBackend, so it
// works without a GPU and beside whatever back end shows the screen (textures are
// uploaded to the off-screen one on demand and dropped after).
class DisplayCapture {
public:
  // The object is drawn in its own coordinates through `placement` (its own position,
  // scale and alpha are ignored), into a `width` x `height` bitmap cleared to
  // `clearColor` (0xRRGGBB) at `clearAlpha`.
  static Bitmap draw(DisplayObject& object, int width, int height, const Matrix& placement = {},
                     std::uint32_t clearColor = 0, double clearAlpha = 0.0);
};

}  // namespace engine
