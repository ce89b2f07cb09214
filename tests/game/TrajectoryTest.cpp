#include <gtest/gtest.h>

#include <cmath>

#include "game/generic/Trajectory.h"

using namespace quorrin;

namespace {
constexpr double PI = 3.141592653589793;

struct Shot {
  engine::Point start, end;
  double limit;
  double angle, velocity;
  const char* what;
};
}  // namespace

TEST(Trajectory, WorkedShots) {
  const Shot shots[] = {
      // The flat arc to a target level on the left, 14.3 degrees above the horizontal.
      {{50, 10}, {20, 10}, PI / 4, -2.8912652973874993, 50, "flat arc left"},
      // With the default limit every up-left angle becomes straight left.
      {{50, 10}, {20, 10}, Trajectory::DEG90, -PI, 50, "up-left at the default limit"},
      // Steeply down-left: pushed to 45 degrees down, speed sqrt(66.7) = 8.2 raised to 10.
      {{35, 10}, {30, 30}, PI / 4, 3 * PI / 4, 10, "down-left, slowest shot"},
      // Steeply up-left: flattened to 45 degrees at full speed.
      {{35, 30}, {30, 10}, PI / 4, -3 * PI / 4, 50, "steep up-left"},
      // Steeply up-right: flattened to 45 degrees at full speed.
      {{30, 30}, {35, 10}, PI / 4, -PI / 4, 50, "steep up-right"},
      // Steeply down-right: 45 degrees down, where the speed formula gives 0.
      {{30, 10}, {35, 30}, PI / 4, PI / 4, 10, "down-right"},
  };
  for (const Shot& s : shots) {
    Trajectory t;
    t.calculateVelocityAndAngle(s.start, s.end, 50, s.limit);
    EXPECT_NEAR(t.getAngle(), s.angle, 1e-12) << s.what;
    EXPECT_NEAR(t.getVelocity(), s.velocity, 1e-9) << s.what;
  }
}

TEST(Trajectory, FlatArcAngleInDegrees) {
  Trajectory t;
  t.calculateVelocityAndAngle({50, 10}, {20, 10}, 50, PI / 4);
  EXPECT_NEAR(t.getAngle(), -2.8913, 5e-5);
  EXPECT_NEAR((PI + t.getAngle()) * 180 / PI, 14.3, 0.05);
}

TEST(Trajectory, OutOfReachTakesTheDoubleRoot) {
  Trajectory t;
  t.calculateVelocityAndAngle({0, 0}, {-400, 0}, 50, PI / 4);  // farther than 50 m/s can throw
  EXPECT_TRUE(std::isfinite(t.getAngle()));
  EXPECT_NEAR(t.getAngle(), -3 * PI / 4, 1e-12);  // 45 degrees: the longest throw
  EXPECT_EQ(t.getVelocity(), 50);
}

TEST(Trajectory, RecomputedSpeedIsAlwaysFiniteAndAtLeastTheFloor) {
  struct Case {
    engine::Point end;
    const char* what;
  };
  // At the default limit a steep down-left shot goes straight left; the speed formula then divides
  // by zero (target on the diagonal) or asks for the root of a negative number.
  for (Case c : {Case{{-10, 10}, "on the diagonal"}, Case{{-10, 5}, "negative square"},
                 Case{{-10, 1}, "negative square, nearly level"}}) {
    Trajectory t;
    t.calculateVelocityAndAngle({0, 0}, c.end, 50);
    EXPECT_NEAR(t.getAngle(), PI, 1e-12) << c.what;
    EXPECT_EQ(t.getVelocity(), Trajectory::MIN_VELOCITY) << c.what;
  }
  for (double x = -20; x <= 20; x += 1)
    for (double y = -20; y <= 20; y += 1)
      for (double limit : {PI / 4, Trajectory::DEG90}) {
        if (x == 0 && y == 0) continue;
        Trajectory t;
        t.calculateVelocityAndAngle({0, 0}, {x, y}, 50, limit);
        ASSERT_TRUE(std::isfinite(t.getVelocity())) << x << "," << y;
        ASSERT_GE(t.getVelocity(), Trajectory::MIN_VELOCITY) << x << "," << y;
      }
}

TEST(Trajectory, GravityComesFromTheWorld) {
  Trajectory weak(10), battle;
  weak.calculateVelocityAndAngle({50, 10}, {20, 10}, 50, PI / 4);
  battle.calculateVelocityAndAngle({50, 10}, {20, 10}, 50, PI / 4);
  EXPECT_LT(weak.getAngle(), battle.getAngle());  // less pull, flatter arc: nearer to straight left
}
