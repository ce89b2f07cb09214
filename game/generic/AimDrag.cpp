/*
 * Turns a raw drag into a limited handle position, angle and length, and those into a launch
 * velocity. The last leftward drag is remembered in the caller's Result, not in this class.
 */
#include "game/generic/AimDrag.h"

#include <cmath>

#include "game/utils/Numbers.h"

namespace quorrin {

namespace {
constexpr double PI = 3.141592653589793;
}

AimDrag::AimDrag(double scaleFactorX)
    : maxDistance_(Numbers::toInt32(120 * scaleFactorX)), validDragX_(-20 * scaleFactorX) {}

AimDrag::Result AimDrag::drag(const engine::Point& dragDistance, const Result& previous) const {
  Result r = previous;
  engine::Point d = dragDistance;
  if (d.x < 0) {
    r.totalDistance = std::hypot(d.x, d.y);
    r.shotAngle = std::atan2(d.y, d.x);
    // At scale 1 a drag of (-300, -400) is 500 long: it shrinks to (-72, -96), then its angle of
    // about -127 degrees turns to -135, leaving about (-84.9, -84.9).
    if (r.totalDistance > maxDistance_) {
      d = {d.x / r.totalDistance * maxDistance_, d.y / r.totalDistance * maxDistance_};
      r.totalDistance = maxDistance_;
    }
    // Keep within 45 degrees of straight left.
    bool turned = false;
    if (r.shotAngle > 0 && r.shotAngle < 3 * PI / 4) {
      r.shotAngle = 3 * PI / 4;
      turned = true;
    } else if (r.shotAngle > -3 * PI / 4 && r.shotAngle < 0) {
      r.shotAngle = -3 * PI / 4;
      turned = true;
    }
    if (turned) d = {r.totalDistance * std::cos(r.shotAngle), r.totalDistance * std::sin(r.shotAngle)};
    r.movingPartRotation = r.shotAngle >= 0 ? r.shotAngle - PI : r.shotAngle + PI;
  }
  // Tests the limited drag, so a steep one turned to 45 degrees can pass: (-10, -100) becomes
  // about (-71, -71).
  r.valid = d.x < validDragX_;
  if (!r.valid) {
    r.movingPartRotation = 0;
    // Pinned: never right of the orb, always level with it.
    if (d.x > 0) d.x = 0;
    d.y = 0;
  }
  r.handle = d;
  return r;
}

AimDrag::Result AimDrag::drag(const engine::Point& dragDistance) const {
  return drag(dragDistance, Result{});
}

engine::Point AimDrag::launchVelocity(const Result& drag) const {
  // Half the full length gives 25 m/s. maxDistance_ must not be 0.
  double speed = drag.totalDistance * MAX_SPEED / maxDistance_;
  return {-speed * std::cos(drag.shotAngle), -speed * std::sin(drag.shotAngle)};
}

}  // namespace quorrin
