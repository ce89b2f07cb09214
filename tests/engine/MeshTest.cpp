/*
 * Tests the geometry built for filled polygons and thick textured lines. Polygon checks compare
 * areas: the triangles produced must add up to the area of the outline, computed independently by
 * the helpers below. The remaining checks look at vertices directly, for texture coordinates,
 * colours and the extent of mitred joins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/display/Polygon.h"
#include "engine/display/Polyline.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Half the absolute cross product of two edges, so the winding of the triangle does not matter.
double triangleArea(const Point& a, const Point& b, const Point& c) {
  return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
}

// Shoelace sum, with j trailing i and starting at the last point so that the closing edge is
// included. The sign is dropped only at the end, which makes outlines of either direction work.
double outlineArea(const std::vector<Point>& pts) {
  double area = 0;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
  return std::abs(area) / 2.0;
}

double triangulatedArea(const std::vector<Point>& pts, const std::vector<int>& tris) {
  double area = 0;
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
    area += triangleArea(pts[static_cast<std::size_t>(tris[t])], pts[static_cast<std::size_t>(tris[t + 1])],
                         pts[static_cast<std::size_t>(tris[t + 2])]);
  return area;
}

double meshArea(const MeshBuilder::Mesh& mesh) {
  double area = 0;
  for (std::size_t c = 0; c < mesh.chunks.size(); ++c) {
    // A chunk stores only where it starts. It ends where the next one begins, or at the end of the
    // index list for the last chunk.
    std::size_t end = c + 1 < mesh.chunks.size() ? mesh.chunks[c + 1].firstIndex : mesh.indices.size();
    // Indices count from the chunk's own first vertex, not from the start of the vertex array.
    const Vertex* v = mesh.vertices.data() + mesh.chunks[c].firstVertex;
    for (std::size_t i = mesh.chunks[c].firstIndex; i + 2 < end; i += 3) {
      const Vertex &a = v[mesh.indices[i]], &b = v[mesh.indices[i + 1]], &d = v[mesh.indices[i + 2]];
      area += triangleArea({a.x, a.y}, {b.x, b.y}, {d.x, d.y});
    }
  }
  return area;
}

// A terrain-like outline: a wavy top with a level stretch (collinear points), closed at the bottom.
std::vector<Point> terrain() {
  std::vector<Point> pts;
  for (int i = 0; i <= 40; ++i) {
    double y = (i >= 15 && i <= 25) ? -20.0 : 60.0 * std::sin(i * 0.4);
    pts.push_back({30.0 * i, y});
  }
  pts.push_back({1200, 500});
  pts.push_back({0, 500});
  return pts;
}

}  // namespace

struct Outline {
  const char* name;
  std::vector<Point> points;
};

class Triangulation : public ::testing::TestWithParam<Outline> {};

// Triangle areas are summed without sign, so an overlap raises the total and a gap lowers it. The
// comb, for example, is 30 x 30 less a 10 x 20 slot, so its triangles must add up to 700.
TEST_P(Triangulation, CoversTheOutlineExactlyOnce) {
  const auto& pts = GetParam().points;
  auto tris = Polygon::triangulate(pts);
  EXPECT_EQ(tris.size() % 3, 0u);
  EXPECT_NEAR(triangulatedArea(pts, tris), outlineArea(pts), 1e-6 * outlineArea(pts));
}

INSTANTIATE_TEST_SUITE_P(
    Polygon, Triangulation,
    ::testing::Values(
        Outline{"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        Outline{"clockwiseConcave", {{0, 0}, {0, 10}, {5, 5}, {10, 10}, {10, 0}}},
        Outline{"comb", {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}},
        Outline{"collinearAndRepeated", {{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}},
        Outline{"terrain", terrain()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Polygon, DegenerateOutlinesGiveNoTrianglesAndNeverHang) {
  EXPECT_TRUE(Polygon::triangulate({}).empty());
  EXPECT_TRUE(Polygon::triangulate({{0, 0}, {1, 1}}).empty());
  // Points on one line enclose nothing, so there is no triangle to give even with four of them.
  EXPECT_TRUE(Polygon::triangulate({{0, 0}, {1, 1}, {2, 2}, {3, 3}}).empty());
  // A bow tie crosses itself: some triangles come out, and the call returns.
  auto bowTie = Polygon::triangulate({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  EXPECT_EQ(bowTie.size() % 3, 0u);
}

TEST(Polygon, RepeatedTextureIsCutAtTileEdgesWithCoordinatesInside) {
  auto texture = Texture::empty(64, 32);
  Polygon ground(terrain());
  ground.setTexture(texture, 0.5);  // one copy every 32 x 16 units
  const auto& mesh = ground.mesh();
  EXPECT_NEAR(meshArea(mesh), outlineArea(terrain()), 1e-6 * outlineArea(terrain()));
  for (const Vertex& v : mesh.vertices) {
    EXPECT_GE(v.u, 0.f);
    EXPECT_LE(v.u, 1.f);
    EXPECT_GE(v.v, 0.f);
    EXPECT_LE(v.v, 1.f);
    // Each vertex maps to its position within its copy of the texture.
    double tx = std::fmod(v.x, 32.0), ty = std::fmod(v.y, 16.0);
    // fmod keeps the sign of its first argument. A y of -20 gives -4 and becomes 12 after adding
    // the tile height, so the expected v is 0.75.
    if (tx < 0) tx += 32.0;
    if (ty < 0) ty += 16.0;
    // A vertex on a tile edge belongs to two copies, and its coordinate may be 0 or 1 depending on
    // which triangle it serves. Only vertices away from the edge have one right answer.
    bool onVerticalEdge = tx < 1e-3 || tx > 32.0 - 1e-3, onHorizontalEdge = ty < 1e-3 || ty > 16.0 - 1e-3;
    if (!onVerticalEdge) {
      EXPECT_NEAR(v.u, tx / 32.0, 1e-3);
    }
    if (!onHorizontalEdge) {
      EXPECT_NEAR(v.v, ty / 16.0, 1e-3);
    }
  }
  EXPECT_GT(mesh.chunks.size(), 0u);
}

TEST(Polygon, VertexColoursAndHitTest) {
  Polygon p({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  p.setVertexColor(0, 0xff0000);
  p.setVertexColor(2, 0x0000ff, 0.5);
  EXPECT_THROW(p.setVertexColor(4, 0), std::out_of_range);
  EXPECT_THROW(p.setTexture(nullptr, 0), std::invalid_argument);
  const auto& v = p.mesh().vertices;
  bool sawRed = false, sawHalfBlue = false;
  // Vertices are searched by colour so that the test does not depend on their order in the mesh.
  // An alpha of 0.5 is stored as 128, which is 127.5 rounded up.
  for (const Vertex& x : v) {
    if (x.r == 255 && x.g == 0 && x.b == 0) sawRed = true;
    if (x.r == 0 && x.b == 255 && x.a == 128) sawHalfBlue = true;
  }
  EXPECT_TRUE(sawRed);
  EXPECT_TRUE(sawHalfBlue);
  EXPECT_EQ(p.hitTest({50, 50}), &p);
  EXPECT_EQ(p.hitTest({150, 50}), nullptr);
  Rectangle b = p.getBounds(&p);
  EXPECT_EQ(b, (Rectangle{0, 0, 100, 100}));
}

TEST(Polyline, TextureRunsAlongTheLineAndRepeatsByLength) {
  auto texture = Texture::empty(50, 20);
  Polyline line(20);
  line.setTexture(texture);
  line.addPoint(0, 0);
  line.addPoint(80, 0);
  line.addPoint(80, 0);  // repeated: ignored
  line.addPoint(120, 0);
  EXPECT_EQ(line.numPoints(), 3);
  const auto& mesh = line.mesh();
  // 120 units long, a copy every 50: pieces 0-50, 50-80, 80-100, 100-120.
  ASSERT_EQ(mesh.vertices.size(), 16u);
  std::vector<std::pair<float, float>> spans;
  for (std::size_t q = 0; q < 4; ++q) spans.push_back({mesh.vertices[q * 4].u, mesh.vertices[q * 4 + 1].u});
  // u is the distance along the line within the current copy: 80 lies 30 into the second copy,
  // giving 0.6, and 120 lies 20 into the third, giving 0.4.
  EXPECT_EQ(spans, (std::vector<std::pair<float, float>>{{0.f, 1.f}, {0.f, 0.6f}, {0.6f, 1.f}, {0.f, 0.4f}}));
  // The texture's top edge lies on the upper side of a line drawn to the right.
  EXPECT_FLOAT_EQ(mesh.vertices[0].y, -10.f);
  EXPECT_FLOAT_EQ(mesh.vertices[0].v, 0.f);
  EXPECT_FLOAT_EQ(mesh.vertices[2].y, 10.f);
  EXPECT_FLOAT_EQ(mesh.vertices[2].v, 1.f);
  EXPECT_EQ(line.getBounds(&line), (Rectangle{0, -10, 120, 20}));
}

TEST(Polyline, JoinsAreMitredAndSharpOnesAreLimited) {
  Polyline line(2);
  line.addPoint(0, 0);
  line.addPoint(10, 0);
  line.addPoint(10, 10);  // a right angle: the mitre reaches sqrt(2) half-thicknesses
  Rectangle b = line.getBounds(&line);
  // Half the thickness is 1, so the outer corner of the right angle lies at (11, -1), one unit
  // beyond the point on each axis.
  EXPECT_NEAR(b.right(), 11, 1e-9);
  EXPECT_NEAR(b.top(), -1, 1e-9);
  Polyline hairpin(2);
  hairpin.addPoint(0, 0);
  hairpin.addPoint(10, 0);
  hairpin.addPoint(0, 0.01);
  // The line turns back almost onto itself, where an unlimited mitre would shoot far past the
  // point. With a half-thickness of 1, the limit itself is the farthest it may reach beyond x =
  // 10.
  EXPECT_LE(hairpin.getBounds(&hairpin).right(), 10 + Polyline::MITER_LIMIT + 1e-9);
  // A line without points must yield an empty mesh instead of failing.
  EXPECT_TRUE(Polyline(1).mesh().vertices.empty());
}
