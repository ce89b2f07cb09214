#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/geom/Geom.h"
#include "engine/physics/PhysicsHandle.h"
#include "game/display/Sprite.h"
#include "game/generic/PoolFlags.h"
#include "game/generic/Shot.h"
#include "game/interfaces/IView.h"

class b2Body;

namespace quorrin {

class ProjectileModel;

// The display of one shot; the frame loop copies its body to it.
class ProjectileView : public Sprite, public IView, public PoolFlags {
public:
  explicit ProjectileView(std::shared_ptr<ProjectileModel> model);
  ~ProjectileView() override;

  void init(const Shot& shot);
  void hitEffect(const std::string& blockType);
  void consume();
  void putInPool();
  void update(engine::Event&) override {}
  bool goBack() override { return false; }

  int level() const;
  bool heroShot() const;
  // The body, for set-up and tests; null once the battle's world is gone. Reads and pushes go
  // through the world by handle().
  b2Body* body() const;
  engine::PhysicsHandle handle() const;
  bool explosive() const { return explosive_; }
  const std::shared_ptr<ProjectileModel>& model() const { return model_; }

  bool collidedWithUnit = false;
  bool inRage = false;
  bool barrage = false;

private:
  void onEnterFrame();

  std::shared_ptr<ProjectileModel> model_;
  // Set when a non-explosive shot hits something; ends the steering until the next init().
  bool contact_ = false;
  bool explosive_ = false;
  // Makes consume() act once per launch.
  bool consumed_ = false;
  // Zero while no frame listener is registered.
  engine::ListenerId frameListener_ = 0;
};

}  // namespace quorrin
