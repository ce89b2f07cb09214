/*
 * Turns an indexed triangle list into a new list whose triangles lie inside a rectangle and stay
 * below an area limit that depends on the texture size. Each triangle is copied to float vertices,
 * clipped to the bounds, then cut into grid columns and each column into rows, and what is left is
 * fanned back into triangles. The working polygons live in member vectors that are reused from one
 * triangle to the next, so a clipper handles one call at a time. A new call empties the previous
 * results first.
 */
#include "engine/render/TriangleClipper.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Adding 0.5 before the truncating cast rounds to nearest, so 99.6 becomes 100. The clamp comes
// before the cast because converting a float outside the byte's range is undefined.
std::uint8_t toByte(float c) { return static_cast<std::uint8_t>(std::clamp(c + 0.5f, 0.f, 255.f)); }

}  // namespace

double TriangleClipper::maxDoubleArea(int textureSize) {
  // The rasteriser weighs texture coordinates (or colours, 0..255) by sub-pixel
  // areas: keep that product at a quarter of the 32-bit range.
  const double extent = std::max(256, textureSize);
  // A texture of 2048 gives 2^29 / 8192 = 65536, hence grid cells of 256 pixels. Anything up to
  // 256, including 0 for no texture, gives 524288 and cells of 724.
  return static_cast<double>(1u << 29) / (4.0 * extent);
}

void TriangleClipper::clip(const ScreenVertex* vertices, std::size_t vertexCount, const int* indices,
                           std::size_t indexCount, const Rectangle& bounds, int textureSize) {
  outVertices_.clear();
  outIndices_.clear();
  const float left = static_cast<float>(bounds.left()), right = static_cast<float>(bounds.right());
  const float top = static_cast<float>(bounds.top()), bottom = static_cast<float>(bounds.bottom());
  // Written as a negation so that bounds that are NaN are refused along with empty ones. The
  // results were cleared above, so the caller sees an empty list.
  if (!(right > left && bottom > top)) return;
  // A convex piece inside a cell of this side is fanned into triangles of at most
  // the cell's area. The cells lie on one grid for the whole screen, so neighbouring
  // pieces share their edges' ends and meet without cracks or double-drawn pixels.
  const float cell = static_cast<float>(std::floor(std::sqrt(maxDoubleArea(textureSize))));

  // A trailing incomplete triple is ignored: 8 indices are read as 6.
  const std::size_t whole = indexCount - indexCount % 3;
  for (std::size_t i = 0; i < whole; i += 3) {
    const int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
    // Negative indices are tested before the cast to an unsigned type, which would turn them into
    // huge values. A bad triple is skipped and the rest still go through.
    if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<std::size_t>(std::max({i0, i1, i2})) >= vertexCount)
      continue;
    triangle_.assign({toV(vertices[i0]), toV(vertices[i1]), toV(vertices[i2])});
    bool finite = true;
    for (const V& p : triangle_) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    // One infinite or NaN position would spread through the interpolation and make the casts to
    // cell numbers below undefined.
    if (!finite) continue;
    clipTo(triangle_, triangle_, left, right, top, bottom);
    if (triangle_.size() < 3) continue;
    float minX = triangle_[0].x, maxX = minX, minY = triangle_[0].y, maxY = minY;
    for (const V& p : triangle_) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Rounds down instead of towards zero, so x = -10 with cells of 256 falls in column -1 and not
    // in column 0. The polygon is already clipped to the bounds here, which limits how many cells
    // the loops visit.
    const int c0 = static_cast<int>(std::floor(minX / cell)), c1 = static_cast<int>(std::floor(maxX / cell));
    const int r0 = static_cast<int>(std::floor(minY / cell)), r1 = static_cast<int>(std::floor(maxY / cell));
    if (c0 == c1 && r0 == r1) {
      fan(triangle_);
      continue;
    }
    for (int c = c0; c <= c1; ++c) {
      const float l = std::max(left, c * cell), r = std::min(right, (c + 1) * cell);
      // The column is cut once into strip_, and every row then cuts from that strip. The strip
      // must stay intact for the next row, so the pieces go to their own vector.
      clipTo(triangle_, strip_, l, r, top, bottom);
      if (strip_.size() < 3) continue;
      for (int row = r0; row <= r1; ++row) {
        const float t = std::max(top, row * cell), b = std::min(bottom, (row + 1) * cell);
        clipTo(strip_, piece_, l, r, t, b);
        if (piece_.size() >= 3) fan(piece_);
      }
    }
  }
}

TriangleClipper::V TriangleClipper::toV(const ScreenVertex& s) {
  return V{s.x,
           s.y,
           s.u,
           s.v,
           static_cast<float>(s.r),
           static_cast<float>(s.g),
           static_cast<float>(s.b),
           static_cast<float>(s.a)};
}

void TriangleClipper::clipTo(const std::vector<V>& in, std::vector<V>& out, float left, float right,
                             float top, float bottom) {
  // Working on a copy is what lets `out` be the same vector as `in`.
  work_ = in;
  // One edge of the rectangle at a time (Sutherland-Hodgman); `side` < 0 is outside.
  auto clipEdge = [&](auto side) {
    next_.clear();
    const std::size_t n = work_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const V& a = work_[i];
      const V& b = work_[(i + 1) % n];
      const float da = side(a), db = side(b);
      // A point exactly on the edge counts as inside. Neighbouring cells therefore both keep it,
      // and a polygon that merely touches a cell leaves a piece without area, which fan() drops.
      if (da >= 0.f) next_.push_back(a);
      if ((da >= 0.f) != (db >= 0.f)) {
        // The two distances lie on different sides of zero, so the divisor is not 0. With left =
        // 0, a.x = -10 and b.x = 30 they are -10 and 30, t is 0.25 and the new point lands on x =
        // 0.
        const float t = da / (da - db);
        next_.push_back(V{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.u, b.u, t), lerp(a.v, b.v, t),
                          lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)});
      }
    }
    work_.swap(next_);
  };
  clipEdge([&](const V& p) { return p.x - left; });
  if (work_.size() >= 3) clipEdge([&](const V& p) { return right - p.x; });
  if (work_.size() >= 3) clipEdge([&](const V& p) { return p.y - top; });
  if (work_.size() >= 3) clipEdge([&](const V& p) { return bottom - p.y; });
  // Fewer than three points mean that nothing is left, and callers must check for it. The swap
  // also hands the old buffer of `out` back to work_ for reuse.
  out.swap(work_);
}

// Splits a convex polygon around its first point: five points give 0-1-2, 0-2-3 and 0-3-4.
// Clipping a triangle to rectangles keeps it convex, which this needs.
void TriangleClipper::fan(const std::vector<V>& polygon) {
  for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
    const V* corners[3] = {&polygon[0], &polygon[k], &polygon[k + 1]};
    const double area = std::abs((static_cast<double>(corners[1]->x) - corners[0]->x) *
                                     (static_cast<double>(corners[2]->y) - corners[0]->y) -
                                 (static_cast<double>(corners[1]->y) - corners[0]->y) *
                                     (static_cast<double>(corners[2]->x) - corners[0]->x));
    if (!(area > 0.0)) continue;
    // Each triangle gets three vertices of its own, so the indices simply count up from the
    // current size.
    const int base = static_cast<int>(outVertices_.size());
    for (const V* p : corners)
      outVertices_.push_back(
          ScreenVertex{p->x, p->y, p->u, p->v, toByte(p->r), toByte(p->g), toByte(p->b), toByte(p->a)});
    outIndices_.insert(outIndices_.end(), {base, base + 1, base + 2});
  }
}

}  // namespace engine
