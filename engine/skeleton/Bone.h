#pragma once

#include <cmath>
#include <string>

#include "engine/geom/Geom.h"

namespace engine {

// One bone of an armature. The node is the game's own offset on top of the
// animation: its x and y are added to the animated position and its rotation
// (radians, clockwise) to the animated rotation, so a bone can be turned while
// aiming or nudged to fit a skin. The global values are in the armature's space
// (skeleton px), as of the last pose update.
class Bone {
public:
  const std::string& name() const { return *name_; }
  int index() const { return index_; }
  int parentIndex() const { return parent_; }

  double nodeX() const { return nodeX_; }
  double nodeY() const { return nodeY_; }
  double nodeRotation() const { return nodeRotation_; }
  // Values that are not finite (a NaN from physics) are ignored.
  void setNodeX(double x) {
    if (std::isfinite(x)) nodeX_ = x;
  }
  void setNodeY(double y) {
    if (std::isfinite(y)) nodeY_ = y;
  }
  void setNodeRotation(double radians) {
    if (std::isfinite(radians)) nodeRotation_ = radians;
  }

  // The bone's origin and its transform in the armature's space.
  double globalX() const { return world_.tx; }
  double globalY() const { return world_.ty; }
  const Matrix& globalMatrix() const { return world_; }

private:
  friend class Armature;
  const std::string* name_ = nullptr;
  int index_ = 0;
  int parent_ = -1;
  double nodeX_ = 0.0, nodeY_ = 0.0, nodeRotation_ = 0.0;
  Matrix world_;
};

}  // namespace engine
