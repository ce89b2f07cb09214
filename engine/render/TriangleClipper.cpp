#include "engine/render/TriangleClipper.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }

std::uint8_t toByte(float c) { return static_cast<std::uint8_t>(std::clamp(c + 0.5f, 0.f, 255.f)); }

double doubleArea(const float* ax, const float* ay, const float* bx, const float* by, const float* cx,
                  const float* cy) {
  return std::abs((static_cast<double>(*bx) - *ax) * (static_cast<double>(*cy) - *ay) -
                  (static_cast<double>(*by) - *ay) * (static_cast<double>(*cx) - *ax));
}
}  // namespace

double TriangleClipper::maxDoubleArea(int textureSize) {
  // The rasteriser weighs texture coordinates (or colours, 0..255) by sub-pixel
  // areas: keep that product at a quarter of the 32-bit range.
  const double extent = std::max(256, textureSize);
  return static_cast<double>(1u << 29) / (4.0 * extent);
}

void TriangleClipper::clip(const ScreenVertex* vertices, std::size_t vertexCount, const int* indices,
                           std::size_t indexCount, const Rectangle& bounds, int textureSize) {
  outVertices_.clear();
  outIndices_.clear();
  const double limit = maxDoubleArea(textureSize);
  const float left = static_cast<float>(bounds.left()), right = static_cast<float>(bounds.right());
  const float top = static_cast<float>(bounds.top()), bottom = static_cast<float>(bounds.bottom());
  if (!(right > left && bottom > top)) return;

  auto toV = [](const ScreenVertex& s) {
    return V{s.x,
             s.y,
             s.u,
             s.v,
             static_cast<float>(s.r),
             static_cast<float>(s.g),
             static_cast<float>(s.b),
             static_cast<float>(s.a)};
  };
  // One edge of the rectangle at a time (Sutherland-Hodgman); `side` < 0 is outside.
  auto clipEdge = [&](auto side) {
    next_.clear();
    const std::size_t n = polygon_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const V& a = polygon_[i];
      const V& b = polygon_[(i + 1) % n];
      const float da = side(a), db = side(b);
      if (da >= 0.f) next_.push_back(a);
      if ((da >= 0.f) != (db >= 0.f)) {
        const float t = da / (da - db);
        next_.push_back(V{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.u, b.u, t), lerp(a.v, b.v, t),
                          lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)});
      }
    }
    polygon_.swap(next_);
  };

  const std::size_t whole = indexCount - indexCount % 3;
  for (std::size_t i = 0; i < whole; i += 3) {
    const int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<std::size_t>(std::max({i0, i1, i2})) >= vertexCount)
      continue;
    polygon_.assign({toV(vertices[i0]), toV(vertices[i1]), toV(vertices[i2])});
    bool finite = true;
    for (const V& p : polygon_) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    if (!finite) continue;
    clipEdge([&](const V& p) { return p.x - left; });
    if (polygon_.size() >= 3) clipEdge([&](const V& p) { return right - p.x; });
    if (polygon_.size() >= 3) clipEdge([&](const V& p) { return p.y - top; });
    if (polygon_.size() >= 3) clipEdge([&](const V& p) { return bottom - p.y; });
    for (std::size_t k = 1; k + 1 < polygon_.size(); ++k)
      emit(Tri{{polygon_[0], polygon_[k], polygon_[k + 1]}}, limit);
  }
}

void TriangleClipper::emit(const Tri& first, double limit) {
  pending_.clear();
  pending_.push_back(first);
  while (!pending_.empty()) {
    Tri t = pending_.back();
    pending_.pop_back();
    const double area = doubleArea(&t.p[0].x, &t.p[0].y, &t.p[1].x, &t.p[1].y, &t.p[2].x, &t.p[2].y);
    if (area <= 0.0) continue;
    if (area > limit) {
      // Halve across the longest edge; colours and coordinates stay linear, so the
      // halves draw what the whole would.
      int longest = 0;
      double best = -1.0;
      for (int e = 0; e < 3; ++e) {
        const V& a = t.p[e];
        const V& b = t.p[(e + 1) % 3];
        const double len =
            (static_cast<double>(a.x) - b.x) * (a.x - b.x) + (static_cast<double>(a.y) - b.y) * (a.y - b.y);
        if (len > best) best = len, longest = e;
      }
      const V& a = t.p[longest];
      const V& b = t.p[(longest + 1) % 3];
      const V& c = t.p[(longest + 2) % 3];
      const V m{lerp(a.x, b.x, .5f), lerp(a.y, b.y, .5f), lerp(a.u, b.u, .5f), lerp(a.v, b.v, .5f),
                lerp(a.r, b.r, .5f), lerp(a.g, b.g, .5f), lerp(a.b, b.b, .5f), lerp(a.a, b.a, .5f)};
      const Tri one{{a, m, c}}, two{{m, b, c}};
      pending_.push_back(one);
      pending_.push_back(two);
      continue;
    }
    const int base = static_cast<int>(outVertices_.size());
    for (const V& p : t.p)
      outVertices_.push_back(
          ScreenVertex{p.x, p.y, p.u, p.v, toByte(p.r), toByte(p.g), toByte(p.b), toByte(p.a)});
    outIndices_.insert(outIndices_.end(), {base, base + 1, base + 2});
  }
}

}  // namespace engine
