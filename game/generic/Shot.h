#pragma once

#include "engine/geom/Geom.h"

namespace quorrin {

// One launch of a projectile, filled from its defaults and the fields that differ.
struct Shot {
  double rotation = 0;       // radians
  engine::Point velocity{};  // metres per second
  bool friendly = false;
  // Shot by the hero or the enemy commander.
  bool heroShot = false;
  bool inRage = false;
  bool barrage = false;
  bool explosive = false;
};

}  // namespace quorrin
