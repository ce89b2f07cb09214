#pragma once

#include "engine/geom/Geom.h"

namespace quorrin {

// Ballistic solver for a launch from one point to another (metres, y down, angles with 0 right and
// pi/2 down), in double precision. The enemies' aim and the barrages use it.
class Trajectory {
public:
  static constexpr double DEG90 = 1.5707963267948966;
  // The slowest shot a recomputed speed gives.
  static constexpr double MIN_VELOCITY = 10;

  // `gravity`: the vertical pull of the battle world, metres per second squared.
  explicit Trajectory(double gravity = 40);

  // Solves the flat arc through `end` at `maxVelocity`, then keeps the angle within `limitAngle` of
  // the horizontal; a shot pushed down to the limit gets a speed of its own.
  void calculateVelocityAndAngle(const engine::Point& projectileStartPos,
                                 const engine::Point& projectileEndPos, double maxVelocity,
                                 double limitAngle = DEG90);
  double getAngle() const { return angle_; }
  double getVelocity() const { return velocity_; }

private:
  // The speed for a shot at the limited angle, never below MIN_VELOCITY and always finite.
  double limitedVelocity(double angle, double dx, double dy) const;

  double gravity_;
  double angle_ = 0;
  double velocity_ = 0;
};

}  // namespace quorrin
