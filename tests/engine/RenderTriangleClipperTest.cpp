/*
 * Feeds hand-made triangles to the clipper and examines the vertices and indices it leaves behind.
 * The checks cover the area that survives, the bounds, the size of each piece, and the values
 * interpolated at a cut.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/TriangleClipper.h"

using namespace engine;

namespace {

// Green, blue and alpha stay at 255; red alone varies where colour interpolation is tested.
ScreenVertex at(float x, float y, float u = 0.f, float v = 0.f, std::uint8_t r = 255) {
  return ScreenVertex{x, y, u, v, r, 255, 255, 255};
}

// Sums half the absolute cross product of each triangle, so winding does not matter: (10, 10),
// (110, 10), (10, 110) gives 100 * 100 / 2 = 5000. Overlapping pieces would count twice and show
// up as excess area.
double totalArea(const TriangleClipper& c) {
  double sum = 0.0;
  const auto& v = c.vertices();
  const auto& i = c.indices();
  for (std::size_t k = 0; k + 2 < i.size(); k += 3) {
    const ScreenVertex &a = v[i[k]], &b = v[i[k + 1]], &d = v[i[k + 2]];
    sum += std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2.0;
  }
  return sum;
}

TEST(TriangleClipper, KeepsTrianglesInsideTheBoundsAndSmallEnough) {
  struct Case {
    const char* name;
    std::vector<ScreenVertex> vertices;
    std::vector<int> indices;
    int textureSize;
    double expectedArea;
  };
  const Rectangle bounds{0, 0, 1280, 720};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"inside", {at(10, 10), at(110, 10), at(10, 110)}, {0, 1, 2}, 0, 5000},
      {"overhanging quad",
       {at(0, -120), at(1280, -120), at(0, 840), at(1280, 840)},
       {0, 1, 2, 1, 3, 2},
       1024,
       1280.0 * 720.0},
      {"wholly outside", {at(-50, -50), at(-10, -50), at(-50, -10)}, {0, 1, 2}, 16, 0},
      {"degenerate", {at(10, 10), at(20, 20), at(30, 30)}, {0, 1, 2}, 16, 0},
      {"index past the vertices", {at(10, 10), at(110, 10), at(10, 110)}, {0, 1, 5}, 0, 0},
      {"not a number", {at(nan, 10), at(110, 10), at(10, 110)}, {0, 1, 2}, 0, 0},
      {"huge and rotated",
       {at(-5000, 300), at(3000, -4000), at(2000, 5000)},
       {0, 1, 2},
       4096,
       1280.0 * 720.0},
  };
  // One clipper serves all cases, so each call must replace the previous result; the cases that
  // expect area 0 would otherwise see leftovers.
  TriangleClipper clipper;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clipper.clip(c.vertices.data(), c.vertices.size(), c.indices.data(), c.indices.size(), bounds,
                 c.textureSize);
    // The slack grows with the area: 1 for an empty result, about 93 for the full 921600.
    EXPECT_NEAR(totalArea(clipper), c.expectedArea, 1.0 + c.expectedArea * 1e-4);
    for (const ScreenVertex& v : clipper.vertices()) {
      EXPECT_GE(v.x, -0.01f);
      EXPECT_LE(v.x, 1280.01f);
      EXPECT_GE(v.y, -0.01f);
      EXPECT_LE(v.y, 720.01f);
    }
    const auto& v = clipper.vertices();
    const auto& i = clipper.indices();
    for (std::size_t k = 0; k + 2 < i.size(); k += 3) {
      const ScreenVertex &a = v[i[k]], &b = v[i[k + 1]], &d = v[i[k + 2]];
      // The limit is on twice the area, so the cross product is not halved here.
      EXPECT_LE(std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)),
                TriangleClipper::maxDoubleArea(c.textureSize) * 1.001);
    }
  }
}

TEST(TriangleClipper, InterpolatesCoordinatesAndColoursAtTheCut) {
  // A strip from x -100 (u 0, red 0) to 100 (u 1, red 200), cut at x 0.
  std::vector<ScreenVertex> v = {at(-100, 0, 0, 0, 0), at(100, 0, 1, 0, 200), at(-100, 50, 0, 1, 0),
                                 at(100, 50, 1, 1, 200)};
  std::vector<int> i = {0, 1, 2, 1, 3, 2};
  TriangleClipper clipper;
  clipper.clip(v.data(), v.size(), i.data(), i.size(), Rectangle{0, 0, 200, 200}, 0);
  // Without this the loop below would pass on an empty result.
  ASSERT_FALSE(clipper.vertices().empty());
  for (const ScreenVertex& p : clipper.vertices()) {
    // Both values are linear in x: at the cut, x 0, u is 0.5 and red is 100.
    EXPECT_NEAR(p.u, 0.5f + p.x / 200.f, 1e-4f);
    EXPECT_NEAR(p.r, 100.0 + p.x, 1.0);
  }
}

}  // namespace
