#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/physics/PhysicsHandle.h"
#include "game/generic/Shot.h"
#include "game/mvc/model/Model.h"

namespace engine {
class DisplayObject;
}

namespace quorrin {

class Image;
class ProjectileView;
struct PoolFlags;

// One shot: its picture, its body (rock, arrow, crossbow bolt, bullet or cannonball by level), the
// launch, and the explosive shot's blast.
class ProjectileModel : public Model {
public:
  static const int blastRadius;  // metres, rounded

  explicit ProjectileModel(int level);
  ~ProjectileModel() override;

  // `owner` is what the body's handle answers (the shot's view).
  void createBody(void* owner, double density, double bounce, double friction);
  void init(PoolFlags* view, const Shot& shot);
  void shoot();
  // The explosive shot goes off: the explosion shows at its view, the blast starts at its body.
  void explode(const engine::DisplayObject* view);
  void dispose() override;

  int level;
  std::shared_ptr<Image> asset;
  engine::PhysicsHandle handle;
  bool friendly = true;
  bool heroShot = false;
  double launchAngle = 0;
  engine::Point launchVelocity;
};

}  // namespace quorrin
