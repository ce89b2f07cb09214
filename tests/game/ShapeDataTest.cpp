/*
 * Builds the collision polygons from picture sizes supplied by a lookup function and checks their
 * coordinates, their stability on a rebuild and their fitness for Box2D. The tables are static and
 * filled by constructing a ShapeData, so a test builds one before it reads them, and the fixture
 * resets them afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <box2d/b2_polygon_shape.h>

#include "game/generic/ShapeData.h"

using namespace quorrin;

namespace {
// Drawn sizes of the pictures in battle pixels (1x size x 16/9), as the asset manifest gives them.
engine::Point pictureSize(const std::string& name) {
  if (name == "Rock") return {36.6, 25.3};
  if (name == "Arrow") return {60.9, 7.0};
  if (name == "CrossbowArrow") return {62.8, 8.0};
  if (name == "Woods Stone Triangle") return {56.25, 36.5625};
  // An unknown name fails the test, so a changed texture name cannot pass with an empty size.
  ADD_FAILURE() << "unexpected texture " << name;
  return {};
}

// Shoelace formula: half the sum of the cross products of neighbouring vertices. The result is
// signed, so reversing the vertex order makes it negative.
double area(const ShapeData::Polygon& p) {
  double sum = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

bool convex(const ShapeData::Polygon& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % p.size()];
    const auto& c = p[(i + 2) % p.size()];
    // Cross product of two successive edges. Zero is refused too, so three vertices in a line
    // count as not convex; the modulo lets the last edges wrap to the start.
    if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) <= 0) return false;
  }
  return true;
}

std::vector<const ShapeData::Shape*> tables() {
  return {&ShapeData::rockData, &ShapeData::arrowData, &ShapeData::crossbowArrowData,
          &ShapeData::triangleBlockData};
}
}  // namespace

class ShapeDataTest : public ::testing::Test {
protected:
  void TearDown() override { ShapeData::reset(); }
};

TEST_F(ShapeDataTest, VerticesAreScaledAndCentredOnThePicture) {
  ShapeData shapes(pictureSize);
  struct Case {
    const ShapeData::Shape* table;
    std::size_t polygon, vertex;
    double authoredX, authoredY, pictureW, pictureH;
  };
  for (Case c : {Case{&ShapeData::rockData, 0, 0, 21, 27, 36.6, 25.3},
                 Case{&ShapeData::rockData, 1, 2, 9, -0.5, 36.6, 25.3},
                 Case{&ShapeData::arrowData, 2, 0, 64, 2.5, 60.9, 7.0},
                 Case{&ShapeData::crossbowArrowData, 0, 4, 66, 3, 62.8, 8.0},
                 Case{&ShapeData::triangleBlockData, 0, 2, 60, 34, 56.25, 36.5625}}) {
    const engine::Point& v = (*c.table)[c.polygon][c.vertex];
    // Authored units are divided by 32 and half the picture, at 30 pixels per unit, is subtracted.
    // For the first rock vertex, x is 21 / 32 - 36.6 / 60 = 0.65625 - 0.61 = 0.04625.
    EXPECT_DOUBLE_EQ(v.x, c.authoredX / 32 - c.pictureW / 2 / 30);
    EXPECT_DOUBLE_EQ(v.y, c.authoredY / 32 - c.pictureH / 2 / 30);
  }
  EXPECT_EQ(ShapeData::rockData.size(), 3u);
  EXPECT_EQ(ShapeData::arrowData.size(), 4u);
  EXPECT_EQ(ShapeData::crossbowArrowData.size(), 4u);
  EXPECT_EQ(ShapeData::triangleBlockData.size(), 1u);
  // The ramp's body fills its picture at the manifest's size: corners at +-half of 56.25 x 36.56 px.
  EXPECT_NEAR(ShapeData::triangleBlockData[0][0].x, -56.25 / 60, 1e-12);
  EXPECT_NEAR(ShapeData::triangleBlockData[0][4].y, 36.5625 / 60, 1e-12);
}

TEST_F(ShapeDataTest, BuildingTwiceGivesTheSameTables) {
  ShapeData first(pictureSize);
  std::vector<ShapeData::Shape> once;
  // Copies the values, because the second build writes to the same static tables; scaling already
  // scaled vertices again would show up as a difference.
  for (auto* t : tables()) once.push_back(*t);
  ShapeData second(pictureSize);
  for (std::size_t i = 0; i < once.size(); ++i) EXPECT_EQ(*tables()[i], once[i]);
}

TEST_F(ShapeDataTest, EveryPolygonIsConvexWithPositiveAreaAndBox2DKeepsEveryVertex) {
  ShapeData shapes(pictureSize);
  for (auto* table : tables())
    for (const auto& polygon : *table) {
      EXPECT_GT(area(polygon), 0);
      EXPECT_TRUE(convex(polygon));
      // Checked before Set, which requires the count to be within this limit.
      ASSERT_LE(polygon.size(), static_cast<std::size_t>(b2_maxPolygonVertices));
      std::vector<b2Vec2> points;
      for (const auto& p : polygon)
        points.push_back(b2Vec2(static_cast<float>(p.x), static_cast<float>(p.y)));
      b2PolygonShape shape;
      shape.Set(points.data(), static_cast<int>(points.size()));
      // Set welds vertices that lie very close together and builds a convex hull, so a lower count
      // means a vertex was lost.
      ASSERT_EQ(shape.m_count, static_cast<int>(points.size()));
      for (const b2Vec2& p : points) {
        bool kept = false;
        // Searched rather than compared by index, since the hull may start at another vertex.
        for (int i = 0; i < shape.m_count; ++i) kept = kept || (shape.m_vertices[i] == p);
        EXPECT_TRUE(kept) << p.x << "," << p.y;
      }
      EXPECT_GT(shape.m_radius, 0);
    }
}
