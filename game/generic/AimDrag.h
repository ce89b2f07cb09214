#pragma once

#include "engine/geom/Geom.h"

namespace quorrin {

// The player's aiming drag, in the aim overlay's units: it must point left of the orb, is at most
// `maxDistance` long and stays within 45 degrees of straight left; its length sets the launch speed
// (a full drag gives 50 m/s) and the shot leaves opposite to it. The unit controller feeds it touches.
class AimDrag {
public:
  static constexpr double MAX_SPEED = 50;

  struct Result {
    engine::Point handle;  // where the handle is drawn, relative to the orb
    double shotAngle = 0;  // the drag's direction
    double totalDistance = 0;
    double movingPartRotation = 0;  // the weapon's turn: opposite to the drag, 0 when not valid
    bool valid = false;
  };

  // maxDistance = 120 x scale cut to a whole number; a drag is valid past 20 x scale to the left.
  explicit AimDrag(double scaleFactorX);

  // The drag from the orb to the touch. `previous` carries the angle and length of the last drag that
  // pointed left, which a drag that no longer does keeps.
  Result drag(const engine::Point& dragDistance, const Result& previous) const;
  Result drag(const engine::Point& dragDistance) const;
  // The launch velocity on release (metres per second, y down).
  engine::Point launchVelocity(const Result& drag) const;

  int maxDistance() const { return maxDistance_; }
  double validDragX() const { return validDragX_; }

private:
  int maxDistance_;
  double validDragX_;
};

}  // namespace quorrin
