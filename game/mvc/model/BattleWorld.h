#pragma once

#include <memory>

#include "engine/physics/PhysicsHandle.h"

namespace engine {
struct PhysicsSettings;
}

namespace quorrin {

class ContactListener;
class GroundBodies;

// The battle's physics world and what the battle keeps in it besides the objects in play: the world's
// settings and contact listener, the two invisible borders (made parked, set around each battle,
// parked again for the march) and the ground chunks' bodies. The world is GameModel::world, the
// static the whole battle steps, casts and moves bodies through; this part makes and drops it.
class BattleWorld {
public:
  // Gravity (0, 40) m/s², 20 velocity and 10 position iterations, sleeping allowed.
  static engine::PhysicsSettings settings();

  BattleWorld();
  ~BattleWorld();
  BattleWorld(const BattleWorld&) = delete;
  BattleWorld& operator=(const BattleWorld&) = delete;

  // Makes the world with its contact listener, and the seam the ground chunks get their bodies from.
  void openWorld();
  // The area border, then the character border, both parked. Their height follows the camera's
  // zoomed-out scale, so they are made once it is set.
  void makeBorders();
  // Both borders around the battle area that starts at `areaStartX` (world pixels), level with the
  // camera's y at the battle's start.
  void setBorders(double areaStartX, double cameraY);
  void parkBorders();
  void destroyBorders();
  // Drops the world, its contact listener first.
  void closeWorld();

  GroundBodies& groundBodies();

  engine::PhysicsHandle border;
  engine::PhysicsHandle characterBorder;

private:
  std::unique_ptr<ContactListener> contactListener_;
  std::unique_ptr<GroundBodies> groundBodies_;
};

}  // namespace quorrin
