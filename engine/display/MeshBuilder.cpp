/*
 * Turns coloured triangles, texture-tiled triangles and ready-made quads into shared vertex and
 * index arrays, then hands them to the painter chunk by chunk. Each add method calls reserve()
 * before it pushes vertices, because that call may open a new chunk and fixes the base for the
 * indices. The builder only refers to its mesh, so the mesh must outlive it, and geometry piles up
 * there until the mesh is cleared.
 */
#include "engine/display/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {

// Indices within a full chunk run from 0 to 65534, so they fit in 16 bits.
constexpr std::size_t kMaxChunkVertices = 65535;

// Keeps the part of a convex polygon on the side of an axis line where
// `inside(p)` holds.
template <class Inside, class Cut>
std::vector<Point> clipAgainst(const std::vector<Point>& poly, Inside inside, Cut cut) {
  // Walks the edges from prev to cur and pushes the crossing point before an entering vertex,
  // which keeps the outline order. `cut` runs only when the two ends lie on different sides, so
  // its divisor is not zero.
  std::vector<Point> out;
  if (poly.empty()) return out;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Point& cur = poly[i];
    const Point& prev = poly[(i + poly.size() - 1) % poly.size()];
    bool curIn = inside(cur), prevIn = inside(prev);
    if (curIn) {
      if (!prevIn) out.push_back(cut(prev, cur));
      out.push_back(cur);
    } else if (prevIn) {
      out.push_back(cut(prev, cur));
    }
  }
  return out;
}

// Clips against left, right, top and bottom in turn, feeding each result to the next step. An edge
// from (0, 0) to (10, 20) cut at x = 5 has k = 0.5 and yields (5, 10).
std::vector<Point> clipToRect(std::vector<Point> poly, double l, double t, double r, double b) {
  auto atX = [](double x) {
    return [x](const Point& a, const Point& c) {
      double k = (x - a.x) / (c.x - a.x);
      return Point{x, a.y + (c.y - a.y) * k};
    };
  };
  auto atY = [](double y) {
    return [y](const Point& a, const Point& c) {
      double k = (y - a.y) / (c.y - a.y);
      return Point{a.x + (c.x - a.x) * k, y};
    };
  };
  poly = clipAgainst(
      poly, [l](const Point& p) { return p.x >= l; }, atX(l));
  poly = clipAgainst(
      poly, [r](const Point& p) { return p.x <= r; }, atX(r));
  poly = clipAgainst(
      poly, [t](const Point& p) { return p.y >= t; }, atY(t));
  poly = clipAgainst(
      poly, [b](const Point& p) { return p.y <= b; }, atY(b));
  return poly;
}

// Clamping comes before the narrowing cast, since an interpolated 256 would otherwise wrap to 0.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

void MeshBuilder::Mesh::clear() {
  vertices.clear();
  indices.clear();
  chunks.clear();
}

MeshBuilder::MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

Vertex MeshBuilder::makeVertex(const Point& p, std::uint32_t color, double alpha) {
  Vertex v;
  v.x = static_cast<float>(p.x);
  v.y = static_cast<float>(p.y);
  v.r = static_cast<std::uint8_t>((color >> 16) & 0xff);
  v.g = static_cast<std::uint8_t>((color >> 8) & 0xff);
  v.b = static_cast<std::uint8_t>(color & 0xff);
  v.a = channel(std::clamp(alpha, 0.0, 1.0) * 255.0);
  return v;
}

// `count` must cover a whole primitive, so that no triangle straddles two chunks. With 65533
// vertices in the chunk, a request for 3 opens a new one and returns 0, while a request for 2
// still fits.
std::uint16_t MeshBuilder::reserve(std::size_t count) {
  if (mesh_.chunks.empty() ||
      mesh_.vertices.size() - mesh_.chunks.back().firstVertex + count > kMaxChunkVertices)
    mesh_.chunks.push_back({mesh_.vertices.size(), mesh_.indices.size()});
  return static_cast<std::uint16_t>(mesh_.vertices.size() - mesh_.chunks.back().firstVertex);
}

void MeshBuilder::addTriangle(const ColoredPoint& a, const ColoredPoint& b, const ColoredPoint& c) {
  std::uint16_t base = reserve(3);
  for (const ColoredPoint* p : {&a, &b, &c})
    mesh_.vertices.push_back(makeVertex(p->position, p->color, p->alpha));
  for (std::uint16_t k = 0; k < 3; ++k) mesh_.indices.push_back(static_cast<std::uint16_t>(base + k));
}

void MeshBuilder::addQuad(const Vertex quad[4]) {
  std::uint16_t base = reserve(4);
  for (int k = 0; k < 4; ++k) mesh_.vertices.push_back(quad[k]);
  // Both triangles share the top-right to bottom-left diagonal and have the same winding.
  for (std::uint16_t k : {0, 1, 2, 1, 3, 2}) mesh_.indices.push_back(static_cast<std::uint16_t>(base + k));
}

void MeshBuilder::addTiledTriangle(const ColoredPoint& a, const ColoredPoint& b, const ColoredPoint& c,
                                   const Texture& texture, double tileW, double tileH) {
  const Point &pa = a.position, &pb = b.position, &pc = c.position;
  // This is twice the signed area. A flat triangle is dropped because the weights below divide by
  // it.
  double det = (pb.y - pc.y) * (pa.x - pc.x) + (pc.x - pb.x) * (pa.y - pc.y);
  if (det == 0.0) return;
  // Colours across the triangle by barycentric weights.
  auto colorAt = [&](const Point& p, std::uint32_t shift) {
    double wa = ((pb.y - pc.y) * (p.x - pc.x) + (pc.x - pb.x) * (p.y - pc.y)) / det;
    double wb = ((pc.y - pa.y) * (p.x - pc.x) + (pa.x - pc.x) * (p.y - pc.y)) / det;
    double wc = 1.0 - wa - wb;
    if (shift == 24) return wa * a.alpha + wb * b.alpha + wc * c.alpha;
    auto ch = [shift](std::uint32_t col) { return static_cast<double>((col >> shift) & 0xff); };
    return wa * ch(a.color) + wb * ch(b.color) + wc * ch(c.color);
  };

  double minX = std::min({pa.x, pb.x, pc.x}), maxX = std::max({pa.x, pb.x, pc.x});
  double minY = std::min({pa.y, pb.y, pc.y}), maxY = std::max({pa.y, pb.y, pc.y});
  // The ranges are half-open: x from 10 to 70 with tiles 32 wide gives i0 = 0 and i1 = 3, so
  // columns 0, 1 and 2 are visited. The std::max in the loops keeps at least one column and row
  // when both ends round to the same number.
  long i0 = static_cast<long>(std::floor(minX / tileW)), i1 = static_cast<long>(std::ceil(maxX / tileW));
  long j0 = static_cast<long>(std::floor(minY / tileH)), j1 = static_cast<long>(std::ceil(maxY / tileH));
  for (long i = i0; i < std::max(i1, i0 + 1); ++i) {
    for (long j = j0; j < std::max(j1, j0 + 1); ++j) {
      double l = static_cast<double>(i) * tileW, t = static_cast<double>(j) * tileH;
      std::vector<Point> piece = clipToRect({pa, pb, pc}, l, t, l + tileW, t + tileH);
      // The loops cover the triangle's bounding box, so some tiles may miss the triangle itself
      // and leave nothing to draw.
      if (piece.size() < 3) continue;
      std::uint16_t base = reserve(piece.size());
      for (const Point& p : piece) {
        Vertex v;
        v.x = static_cast<float>(p.x);
        v.y = static_cast<float>(p.y);
        // Rounding can put a cut point slightly outside its tile; the clamp keeps the UV from
        // reaching past the texture's own region.
        Point uv =
            texture.mapUV(std::clamp((p.x - l) / tileW, 0.0, 1.0), std::clamp((p.y - t) / tileH, 0.0, 1.0));
        v.u = static_cast<float>(uv.x);
        v.v = static_cast<float>(uv.y);
        v.r = channel(colorAt(p, 16));
        v.g = channel(colorAt(p, 8));
        v.b = channel(colorAt(p, 0));
        v.a = channel(std::clamp(colorAt(p, 24), 0.0, 1.0) * 255.0);
        mesh_.vertices.push_back(v);
      }
      // The piece is convex, so a fan from its first vertex fills it: five points give (0,1,2),
      // (0,2,3) and (0,3,4).
      for (std::size_t k = 1; k + 1 < piece.size(); ++k) {
        mesh_.indices.push_back(base);
        mesh_.indices.push_back(static_cast<std::uint16_t>(base + k));
        mesh_.indices.push_back(static_cast<std::uint16_t>(base + k + 1));
      }
    }
  }
}

void MeshBuilder::draw(Painter& painter, const Texture* texture, const Mesh& mesh) {
  for (std::size_t c = 0; c < mesh.chunks.size(); ++c) {
    const auto& chunk = mesh.chunks[c];
    // A chunk stores only its start, so its end is the start of the next chunk or, for the last
    // one, the end of the array.
    std::size_t vertexEnd =
        c + 1 < mesh.chunks.size() ? mesh.chunks[c + 1].firstVertex : mesh.vertices.size();
    std::size_t indexEnd = c + 1 < mesh.chunks.size() ? mesh.chunks[c + 1].firstIndex : mesh.indices.size();
    if (indexEnd == chunk.firstIndex) continue;
    painter.drawTriangles(texture, mesh.vertices.data() + chunk.firstVertex, vertexEnd - chunk.firstVertex,
                          mesh.indices.data() + chunk.firstIndex, indexEnd - chunk.firstIndex);
  }
}

}  // namespace engine
