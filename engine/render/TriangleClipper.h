#pragma once

#include <cstddef>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// Cuts triangles down to what a fixed-point rasteriser can take: each triangle is
// clipped to a rectangle (the target, or the clip inside it) and cut along a screen
// grid until its area times the texture's size stays well inside 32-bit arithmetic. SDL's software
// renderer overflows on large triangles with large textures (or, untextured, with
// large colour gradients) and then reads far outside the texture; fed this way it
// draws the same picture safely. The storage is kept between calls.
class TriangleClipper {
public:
  // Triangles of `indices` (whole triples) over `vertices`, clipped to `bounds`.
  // `textureSize` is the larger side of the texture in pixels, 0 without one.
  // Results stay valid until the next call.
  void clip(const ScreenVertex* vertices, std::size_t vertexCount, const int* indices, std::size_t indexCount,
            const Rectangle& bounds, int textureSize);

  const std::vector<ScreenVertex>& vertices() const { return outVertices_; }
  const std::vector<int>& indices() const { return outIndices_; }

  // Twice a triangle's area, in pixels, above which it is split for a texture of
  // `textureSize` pixels.
  static double maxDoubleArea(int textureSize);

private:
  struct V {
    float x, y, u, v, r, g, b, a;
  };
  static V toV(const ScreenVertex& s);
  // `in` clipped to the rectangle into `out` (which may be `in`).
  void clipTo(const std::vector<V>& in, std::vector<V>& out, float left, float right, float top,
              float bottom);
  void fan(const std::vector<V>& polygon);

  std::vector<ScreenVertex> outVertices_;
  std::vector<int> outIndices_;
  std::vector<V> triangle_, strip_, piece_, work_, next_;
};

}  // namespace engine
