/*
 * Computes a launch angle and speed from two points, a top speed and an angle limit. Each solve
 * overwrites the stored pair, which the getters return; both are 0 until the first solve.
 */
#include "game/generic/Trajectory.h"

#include <cmath>

namespace quorrin {

namespace {
constexpr double PI = 3.141592653589793;
}

Trajectory::Trajectory(double gravity) : gravity_(gravity) {}

void Trajectory::calculateVelocityAndAngle(const engine::Point& projectileStartPos,
                                           const engine::Point& projectileEndPos, double maxVelocity,
                                           double limitAngle) {
  const double g = gravity_;
  double dx = projectileEndPos.x - projectileStartPos.x;
  double dy = projectileStartPos.y - projectileEndPos.y;  // up is positive here
  double v = maxVelocity;
  double v2 = v * v;
  double v4 = v2 * v2;
  double incline = std::atan2(dy, dx);
  // v4 - k is the discriminant of the range equation. With g = 40, v = 20, dx = 5 and dy = 0, k is
  // 40000 and r about 346.4, so theta is the steep 75 degrees. Its complement, 15 degrees, added
  // to the incline is the flat arc, negated because y points down.
  double k = g * (g * dx * dx + 2 * dy * v2);
  if (v4 < k) k = v4;  // out of reach: take the double root
  double r = std::sqrt(v4 - k);
  double theta = std::atan((v2 + r) / (g * dx));
  double t = theta >= 0 ? PI / 2 - theta : -PI / 2 - theta;
  double angle = -(incline + t);
  velocity_ = v;

  const double L = limitAngle;
  if (angle >= -(L + PI / 2) && angle < -PI / 2) {
    angle = -(L + PI / 2);
  } else if (angle > -PI / 2 && angle < -L) {
    angle = -L;
  } else if (angle > PI / 2 && angle < L + PI / 2) {
    angle = L + PI / 2;
    velocity_ = limitedVelocity(angle, dx, dy);
  } else if (angle > L && angle <= PI / 2) {
    angle = L;
    velocity_ = limitedVelocity(angle, dx, dy);
  }
  angle_ = angle;
}

double Trajectory::limitedVelocity(double angle, double dx, double dy) const {
  double a = angle - PI / 2;
  double square = gravity_ * dx * dx * (1 + std::tan(a)) / (2 * (dx - dy));
  // A negative square or a zero divisor has no real speed: fall back on the slowest shot.
  if (!std::isfinite(square) || square < MIN_VELOCITY * MIN_VELOCITY) return MIN_VELOCITY;
  return std::sqrt(square);
}

}  // namespace quorrin
