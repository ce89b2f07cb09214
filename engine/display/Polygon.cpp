/*
 * Keeps an outline with one colour per vertex and turns it into a triangle mesh on demand. Changes
 * set dirty_, and the next render() or mesh() call rebuilds: the outline is ear-clipped and the
 * triangles go to MeshBuilder, tiled if there is a texture of positive size. colors_ must stay as
 * long as outline_, because the rebuild reads both with the same index. Bounds and hit tests work
 * on the outline directly and need no mesh.
 */
#include "engine/display/Polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/render/Texture.h"

namespace engine {

namespace {

// Twice the signed area of the triangle, so the sign tells the turn at b: (0,0), (1,0), (0,1)
// gives 1, and swapping the last two points gives -1.
double cross(const Point& a, const Point& b, const Point& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c) {
  // Counter-clockwise triangle (positive area); points on an edge count as inside.
  return cross(a, b, p) >= 0.0 && cross(b, c, p) >= 0.0 && cross(c, a, p) >= 0.0;
}

// Shoelace sum in which j trails i by one vertex, starting at the last so that the closing edge is
// included.
double signedArea(const std::vector<Point>& pts) {
  double area = 0.0;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
  return area / 2.0;
}

}  // namespace

Polygon::Polygon(std::vector<Point> outline, std::uint32_t color) : defaultColor_{color & 0xffffff, 1.0} {
  setOutline(std::move(outline));
}

// Colours set for single vertices are lost here, as every vertex goes back to the default colour.
void Polygon::setOutline(std::vector<Point> outline) {
  outline_ = std::move(outline);
  colors_.assign(outline_.size(), defaultColor_);
  dirty_ = true;
  markChanged();
}

void Polygon::addVertex(double x, double y) {
  outline_.push_back({x, y});
  colors_.push_back(defaultColor_);
  dirty_ = true;
  markChanged();
}

void Polygon::setColor(std::uint32_t color, double alpha) {
  defaultColor_ = {color & 0xffffff, std::clamp(alpha, 0.0, 1.0)};
  colors_.assign(outline_.size(), defaultColor_);
  dirty_ = true;
  markChanged();
}

void Polygon::setVertexColor(int index, std::uint32_t color, double alpha) {
  if (index < 0 || index >= numVertices()) throw std::out_of_range("Polygon: vertex index out of range");
  colors_[static_cast<std::size_t>(index)] = {color & 0xffffff, std::clamp(alpha, 0.0, 1.0)};
  dirty_ = true;
  markChanged();
}

void Polygon::setTexture(std::shared_ptr<Texture> texture, double textureScale) {
  if (!(textureScale > 0.0)) throw std::invalid_argument("Polygon: the texture scale must be above 0");
  texture_ = std::move(texture);
  textureScale_ = textureScale;
  dirty_ = true;
  markChanged();
}

std::vector<int> Polygon::triangulate(const std::vector<Point>& outline) {
  std::vector<int> out;
  if (outline.size() < 3) return out;
  // The ring holds indices of the vertices not yet cut, so the triples refer to the caller's
  // outline even when the ring is reversed.
  std::vector<int> ring;
  ring.reserve(outline.size());
  for (std::size_t i = 0; i < outline.size(); ++i) ring.push_back(static_cast<int>(i));
  // Work counter-clockwise in the mathematical sense (positive signed area).
  if (signedArea(outline) < 0.0) std::reverse(ring.begin(), ring.end());

  auto at = [&](std::size_t k) -> const Point& {
    return outline[static_cast<std::size_t>(ring[k % ring.size()])];
  };
  double scale = 0.0;
  for (const Point& p : outline) scale = std::max({scale, std::abs(p.x), std::abs(p.y)});
  // Cross products grow with the square of the coordinates, and so does the tolerance: coordinates
  // up to 1000 give 1e-6.
  const double eps = std::max(1.0, scale * scale) * 1e-12;

  // Counts vertices passed over since the last removal. Each pass either shrinks the ring or
  // raises this count, which is capped by the ring size, so the loop ends.
  std::size_t misses = 0;
  std::size_t i = 0;
  while (ring.size() > 3) {
    std::size_t n = ring.size();
    std::size_t prev = (i + n - 1) % n, cur = i % n, next = (i + 1) % n;
    const Point &a = at(prev), &b = at(cur), &c = at(next);
    double turn = cross(a, b, c);
    bool ear = false;
    if (std::abs(turn) <= eps) {
      // A collinear (or repeated) vertex adds no area: drop it without a triangle.
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(cur));
      misses = 0;
      // After the erase this position holds the following vertex; if the last one was removed, the
      // modulo above wraps it to 0.
      i = cur;
      continue;
    }
    // Only a convex corner can be an ear, and only if no other remaining vertex lies in its
    // triangle.
    if (turn > 0.0) {
      ear = true;
      for (std::size_t k = 0; k < n && ear; ++k) {
        if (k == prev || k == cur || k == next) continue;
        const Point& p = at(k);
        // Repeated points equal to a corner are skipped, because inTriangle() counts the border as
        // inside and they would block the ear.
        if (p == a || p == b || p == c) continue;
        if (inTriangle(p, a, b, c)) ear = false;
      }
    }
    if (ear || misses >= n) {
      // After a whole round without an ear the outline crosses itself: cut anyway.
      out.push_back(ring[prev]);
      out.push_back(ring[cur]);
      out.push_back(ring[next]);
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(cur));
      misses = 0;
      i = cur;
    } else {
      ++misses;
      i = cur + 1;
    }
  }
  // An outline of three points comes straight here. A flat remainder adds no triangle.
  if (std::abs(cross(at(0), at(1), at(2))) > eps) {
    out.push_back(ring[0]);
    out.push_back(ring[1]);
    out.push_back(ring[2]);
  }
  return out;
}

void Polygon::rebuild() const {
  dirty_ = false;
  // The builder appends, so the old geometry has to go first.
  mesh_.clear();
  std::vector<int> triangles = triangulate(outline_);
  std::vector<MeshBuilder::ColoredPoint> pts(outline_.size());
  for (std::size_t k = 0; k < outline_.size(); ++k)
    pts[k] = {outline_[k], colors_[k].color, colors_[k].alpha};

  MeshBuilder builder(mesh_);
  double tileW = texture_ ? texture_->width() * textureScale_ : 0.0;
  double tileH = texture_ ? texture_->height() * textureScale_ : 0.0;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const auto& a = pts[static_cast<std::size_t>(triangles[t])];
    const auto& b = pts[static_cast<std::size_t>(triangles[t + 1])];
    const auto& c = pts[static_cast<std::size_t>(triangles[t + 2])];
    // The size test also protects the tiling code, which divides by the tile width and height.
    if (texture_ && tileW > 0.0 && tileH > 0.0)
      builder.addTiledTriangle(a, b, c, *texture_, tileW, tileH);
    else
      builder.addTriangle(a, b, c);
  }
}

const MeshBuilder::Mesh& Polygon::mesh() const {
  if (dirty_) rebuild();
  return mesh_;
}

Rectangle Polygon::getBounds(const DisplayObject* targetSpace) const {
  if (outline_.empty()) {
    Point origin = getTransformationMatrix(targetSpace).transform(0.0, 0.0);
    return {origin.x, origin.y, 0.0, 0.0};
  }
  Matrix m = getTransformationMatrix(targetSpace);
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  // Transforms each vertex instead of a local box, so the bounds stay tight under rotation.
  for (const Point& p : outline_) {
    Point q = m.transform(p);
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

DisplayObject* Polygon::hitTest(const Point& p) {
  if (!visible() || !touchable() || !hitsMask(p) || outline_.size() < 3) return nullptr;
  bool inside = false;
  for (std::size_t i = 0, j = outline_.size() - 1; i < outline_.size(); j = i++) {
    const Point &a = outline_[i], &b = outline_[j];
    // Counts the edges crossed by a ray to the right. The uneven comparison counts a vertex shared
    // by two edges properly and skips horizontal edges, which would divide by zero. In a square
    // from 0 to 10, the point (5, 5) crosses only the edge at x = 10, so it is inside.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? this : nullptr;
}

void Polygon::render(Painter& painter) {
  if (dirty_) rebuild();
  MeshBuilder::draw(painter, texture_.get(), mesh_);
}

}  // namespace engine
