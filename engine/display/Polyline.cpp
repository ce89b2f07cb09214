/*
 * Turns a list of points into a band of quads and caches it as a mesh. Changes to points,
 * thickness, colour or texture just raise dirty_; the next render() or mesh() call runs rebuild(),
 * which takes the corner points at each line point from edges() and fills mesh_ segment by
 * segment. getBounds() calls edges() directly, so it neither needs nor refreshes the mesh. edges()
 * needs at least two points, which both of its callers check first.
 */
#include "engine/display/Polyline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/render/Texture.h"

namespace engine {

namespace {
Point lerp(const Point& a, const Point& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The points must differ, or len is 0 and there is no direction; addPoint() keeps neighbours
// distinct for this. From (0,0) to (10,0) the result is (0,-1).
Point unitNormal(const Point& a, const Point& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len = std::hypot(dx, dy);
  // Left-hand normal of the direction; with y down it points up for a line drawn to the right.
  return {dy / len, -dx / len};
}
}  // namespace

Polyline::Polyline(double thickness, std::uint32_t color)
    : thickness_(std::max(0.0, thickness)), color_(color & 0xffffff) {}

void Polyline::addPoint(double x, double y, double thickness) {
  // The comparison is exact and leaves thickness out, so repeating the last point with another
  // thickness changes nothing.
  if (!points_.empty() && points_.back().p == Point{x, y}) return;
  points_.push_back({{x, y}, thickness});
  dirty_ = true;
  markChanged();
}

void Polyline::clear() {
  points_.clear();
  dirty_ = true;
  markChanged();
}

Point Polyline::point(int index) const {
  if (index < 0 || index >= numPoints()) throw std::out_of_range("Polyline: point index out of range");
  return points_[static_cast<std::size_t>(index)].p;
}

void Polyline::setThickness(double thickness) {
  thickness_ = std::max(0.0, thickness);
  dirty_ = true;
  markChanged();
}

void Polyline::setColor(std::uint32_t color, double alpha) {
  color_ = color & 0xffffff;
  alpha_ = std::clamp(alpha, 0.0, 1.0);
  dirty_ = true;
  markChanged();
}

void Polyline::setTexture(std::shared_ptr<Texture> texture, double textureScale) {
  // The negated test refuses NaN as well, and throwing before the assignments keeps the old
  // texture and scale.
  if (!(textureScale > 0.0)) throw std::invalid_argument("Polyline: the texture scale must be above 0");
  texture_ = std::move(texture);
  textureScale_ = textureScale;
  dirty_ = true;
  markChanged();
}

void Polyline::edges(std::vector<Point>& left, std::vector<Point>& right) const {
  std::size_t n = points_.size();
  left.resize(n);
  right.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Point& p = points_[i].p;
    double half = (points_[i].thickness >= 0.0 ? points_[i].thickness : thickness_) / 2.0;
    Point normal;
    double reach = half;
    if (i == 0) {
      normal = unitNormal(p, points_[1].p);
    } else if (i + 1 == n) {
      normal = unitNormal(points_[i - 1].p, p);
    } else {
      Point n0 = unitNormal(points_[i - 1].p, p), n1 = unitNormal(p, points_[i + 1].p);
      Point m{n0.x + n1.x, n0.y + n1.y};
      double len = std::hypot(m.x, m.y);
      if (len < 1e-9) {
        normal = n0;  // the line turns straight back
      } else {
        normal = {m.x / len, m.y / len};
        // This is the cosine of half the turn, and half / cosHalf is the distance to the mitre
        // corner. A 90 degree turn gives 0.707 and a reach of 1.41 x half; below 1/3, a turn
        // beyond about 141 degrees, the limit holds it at 3 x half.
        double cosHalf = std::max(normal.x * n0.x + normal.y * n0.y, 1e-9);
        reach = std::min(half / cosHalf, half * MITER_LIMIT);
      }
    }
    left[i] = {p.x + normal.x * reach, p.y + normal.y * reach};
    right[i] = {p.x - normal.x * reach, p.y - normal.y * reach};
  }
}

void Polyline::rebuild() const {
  dirty_ = false;
  mesh_.clear();
  if (points_.size() < 2) return;
  std::vector<Point> left, right;
  edges(left, right);
  MeshBuilder builder(mesh_);
  double tile = texture_ ? texture_->width() * textureScale_ : 0.0;

  double distance = 0.0;
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    double length = std::hypot(points_[i + 1].p.x - points_[i].p.x, points_[i + 1].p.y - points_[i].p.y);
    // Cut the segment where the texture starts over, so each piece maps inside one copy.
    std::vector<double> cuts{0.0};
    if (tile > 0.0) {
      // With tile 32, a segment of length 50 that starts at distance 20 is cut at 32 and 64,
      // giving t = 0.24 and 0.88 and so three quads.
      double next = (std::floor(distance / tile) + 1.0) * tile;
      // The tolerance avoids a sliver quad when a copy ends almost exactly at the segment's end.
      while (next < distance + length - 1e-9) {
        cuts.push_back((next - distance) / length);
        next += tile;
      }
    }
    cuts.push_back(1.0);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      double t0 = cuts[k], t1 = cuts[k + 1];
      Vertex quad[4] = {
          MeshBuilder::makeVertex(lerp(left[i], left[i + 1], t0), color_, alpha_),
          MeshBuilder::makeVertex(lerp(left[i], left[i + 1], t1), color_, alpha_),
          MeshBuilder::makeVertex(lerp(right[i], right[i + 1], t0), color_, alpha_),
          MeshBuilder::makeVertex(lerp(right[i], right[i + 1], t1), color_, alpha_),
      };
      if (tile > 0.0) {
        double d0 = distance + t0 * length, d1 = distance + t1 * length;
        // Both ends are measured from the copy that d0 lies in, so a piece ending on a boundary
        // gets u1 = 1 and not 0. The small offset stops a d0 rounded to just under a boundary from
        // picking the previous copy.
        double copyStart = std::floor((d0 + 1e-9) / tile) * tile;
        double u0 = std::clamp((d0 - copyStart) / tile, 0.0, 1.0),
               u1 = std::clamp((d1 - copyStart) / tile, 0.0, 1.0);
        const double uv[4][2] = {{u0, 0.0}, {u1, 0.0}, {u0, 1.0}, {u1, 1.0}};
        for (int c = 0; c < 4; ++c) {
          Point mapped = texture_->mapUV(uv[c][0], uv[c][1]);
          quad[c].u = static_cast<float>(mapped.x);
          quad[c].v = static_cast<float>(mapped.y);
        }
      }
      builder.addQuad(quad);
    }
    distance += length;
  }
}

const MeshBuilder::Mesh& Polyline::mesh() const {
  if (dirty_) rebuild();
  return mesh_;
}

Rectangle Polyline::getBounds(const DisplayObject* targetSpace) const {
  Matrix m = getTransformationMatrix(targetSpace);
  if (points_.size() < 2) {
    Point origin = m.transform(points_.empty() ? Point{} : points_[0].p);
    return {origin.x, origin.y, 0.0, 0.0};
  }
  std::vector<Point> left, right;
  edges(left, right);
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  // Transforming each edge point, not a local box, keeps the bounds tight under rotation.
  for (const auto* side : {&left, &right})
    for (const Point& p : *side) {
      Point q = m.transform(p);
      minX = std::min(minX, q.x);
      maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y);
      maxY = std::max(maxY, q.y);
    }
  return {minX, minY, maxX - minX, maxY - minY};
}

void Polyline::render(Painter& painter) {
  if (dirty_) rebuild();
  MeshBuilder::draw(painter, texture_.get(), mesh_);
}

}  // namespace engine
