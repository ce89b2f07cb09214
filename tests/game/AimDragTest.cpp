/*
 * Checks how a drag away from the orb becomes a shot. drag() limits the handle position and says
 * whether the pull counts, and launchVelocity() turns that result into a velocity pointing the
 * opposite way. y grows downwards, so pulling left and down shoots right and up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/generic/AimDrag.h"

using namespace quorrin;

namespace {
constexpr double PI = 3.141592653589793;
}

TEST(AimDrag, Limits) {
  AimDrag aim(1);
  EXPECT_EQ(aim.maxDistance(), 120);
  EXPECT_EQ(AimDrag(1.5).maxDistance(), 180);
  EXPECT_EQ(AimDrag(2.6667).maxDistance(), 320);  // cut, not rounded
  struct Case {
    engine::Point drag;
    bool valid;
    engine::Point handle;
    const char* what;
  };
  const Case cases[] = {
      {{0, -50}, false, {0, 0}, "straight up: level with the orb"},
      {{0, 50}, false, {0, 0}, "straight down: level with the orb"},
      {{40, 10}, false, {0, 0}, "to the right: on the orb"},
      {{-19.9, 0}, false, {-19.9, 0}, "not past the threshold"},
      {{-20.1, 0}, true, {-20.1, 0}, "just past the threshold"},
      {{-240, 0}, true, {-120, 0}, "twice the longest drag is cut"},
      {{-60, 0}, true, {-60, 0}, "straight left"},
  };
  for (const Case& c : cases) {
    AimDrag::Result r = aim.drag(c.drag);
    EXPECT_EQ(r.valid, c.valid) << c.what;
    EXPECT_NEAR(r.handle.x, c.handle.x, 1e-9) << c.what;
    EXPECT_NEAR(r.handle.y, c.handle.y, 1e-9) << c.what;
    if (!r.valid) {
      EXPECT_EQ(r.movingPartRotation, 0) << c.what;
    }
  }
}

TEST(AimDrag, DragToShot) {
  AimDrag aim(1);
  struct Case {
    engine::Point drag;
    double speed, angleUp;  // launch speed, and its angle above the rightward horizontal in degrees
    const char* what;
  };
  const double cos60 = std::cos(PI / 3), sin60 = std::sin(PI / 3);
  const Case cases[] = {
      {{-240, 0}, 50, 0, "twice the longest drag: full speed"},
      {{-20.5, 0}, 20.5 * 50 / 120, 0, "just past the threshold: about 8.5 m/s"},
      {{-60 * cos60, 60 * sin60}, 25, 45, "60 degrees below: 45 degrees up"},
      {{-60 * cos60, -60 * sin60}, 25, -45, "60 degrees above: 45 degrees down"},
      {{-100, 20}, std::hypot(100, 20) * 50 / 120, std::atan2(20, 100) * 180 / PI, "within the wedge"},
  };
  for (const Case& c : cases) {
    AimDrag::Result r = aim.drag(c.drag);
    ASSERT_TRUE(r.valid) << c.what;
    engine::Point v = aim.launchVelocity(r);
    EXPECT_NEAR(std::hypot(v.x, v.y), c.speed, 1e-9) << c.what;
    // v.y is negated because screen y points down while the expected angle is measured upwards.
    EXPECT_NEAR(std::atan2(-v.y, v.x) * 180 / PI, c.angleUp, 1e-9) << c.what;
    EXPECT_NEAR(r.movingPartRotation, std::atan2(v.y, v.x), 1e-9)
        << c.what;  // the weapon points along the shot
  }
  // The threshold case of the aiming rules: 20 px at a scale of 1 is 8.3 m/s.
  EXPECT_NEAR(20.0 * 50 / aim.maxDistance(), 8.3, 0.05);
}
