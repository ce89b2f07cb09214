#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/geom/Geom.h"
#include "engine/render/Bitmap.h"
#include "engine/render/BlendMode.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// Fills textured, vertex-coloured triangles into a target of premultiplied RGBA
// pixels. Coverage uses exact integer edge functions with 1/256-pixel vertex
// precision and the top-left rule, so triangles sharing an edge (the two halves of a
// quad) never draw a pixel twice. Work is limited to the rows and spans each
// triangle covers inside the target and the clip.
class SoftwareRasterizer {
public:
  struct Target {
    std::uint8_t* pixels;  // premultiplied RGBA, rows top to bottom
    int width;
    int height;
    // The screen pixel of the first one, for a target that holds a part of the screen.
    int originX = 0, originY = 0;
  };
  // Texels of a picture held elsewhere: RGBA, premultiplied or straight (then premultiplied as read);
  // or, for an SDL surface, BGRA bytes (ARGB8888 words), without alpha when `opaque` (XRGB8888).
  struct Texels {
    const std::uint8_t* data;
    int width, height;
    int pitch;  // bytes from one row to the next
    bool straight;
    bool bgra = false;
    bool opaque = false;
  };

  // `texture` holds premultiplied RGBA (see premultiply) and may be null for plain
  // colour. `clip` edges are rounded to whole pixels.
  static void drawTriangles(const Target& target, const Bitmap* texture, BlendMode mode,
                            const Rectangle* clip, bool smoothing, const ScreenVertex* vertices,
                            std::size_t vertexCount, const int* indices, std::size_t indexCount);
  static void drawTriangles(const Target& target, const Texels* texels, BlendMode mode, const Rectangle* clip,
                            bool smoothing, const ScreenVertex* vertices, std::size_t vertexCount,
                            const int* indices, std::size_t indexCount);

  // Fills the target with one colour (0xRRGGBB) and alpha.
  static void clear(const Target& target, std::uint32_t rgb, double alpha);
  // A premultiplied copy of a straight-alpha picture, as drawTriangles samples it.
  static Bitmap premultiply(const Bitmap& straight);
  static void premultiplyInPlace(Bitmap& pixels);
  // Converts the premultiplied target to a straight-alpha bitmap.
  static void toStraight(const Target& target, Bitmap& out);
};

}  // namespace engine
