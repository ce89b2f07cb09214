#include <gtest/gtest.h>

#include "engine/physics/PhysicsScale.h"

using namespace engine;

TEST(PhysicsScale, ConvertsBetweenScenePixelsAndMetres) {
  struct Case {
    double pixels;
    float metres;
  };
  const Case cases[] = {{0, 0.0f},     {30, 1.0f},     {-45, -1.5f},
                        {1920, 64.0f}, {3450, 115.0f}, {1, 1.0f / 30.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(PhysicsScale::toMetres(c.pixels), c.metres) << c.pixels << " px";
    EXPECT_NEAR(PhysicsScale::toPixels(c.metres), c.pixels, 1e-4) << c.metres << " m";
  }
  // Points keep their axes: y grows downwards on both sides.
  const b2Vec2 m = PhysicsScale::toMetres(Point{90, -60});
  EXPECT_FLOAT_EQ(m.x, 3.0f);
  EXPECT_FLOAT_EQ(m.y, -2.0f);
  const Point p = PhysicsScale::toPixels(b2Vec2(-1.0f, 0.5f));
  EXPECT_DOUBLE_EQ(p.x, -30.0);
  EXPECT_DOUBLE_EQ(p.y, 15.0);
  // A fall of one metre in scene pixels, and back, loses nothing a view could show.
  EXPECT_NEAR(PhysicsScale::toPixels(PhysicsScale::toMetres(1234.5)), 1234.5, 1e-3);

  // Dividing, as the battle's own arithmetic does: 23 / 30 and 23 * (1 / 30) differ in the last bit.
  EXPECT_EQ(PhysicsScale::toMetresDouble(23), 23 / 30.0);
  EXPECT_NE(PhysicsScale::toMetresDouble(23), 23 * (1 / 30.0));
  EXPECT_EQ(PhysicsScale::toMetres(23), static_cast<float>(23 / 30.0));
}
