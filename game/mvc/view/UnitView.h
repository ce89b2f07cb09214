#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/display/Quad.h"
#include "engine/physics/PhysicsHandle.h"
#include "game/display/Sprite.h"
#include "game/generic/Hit.h"
#include "game/generic/UnitColors.h"
#include "game/interfaces/IView.h"
#include "game/mvc/model/UnitModelView.h"

class b2Body;
class b2Fixture;

namespace engine {
class Tween;
}

namespace quorrin {

class AimView;
class HealthBarView;
class TextField;
class UnitController;
class UnitModel;

// The display object of one unit: its armature, its touches, the march, falls, idle fidgets, the
// aiming bone's easing, the spawn of its shots, the floating numbers, the aim overlay and the health
// bar, and its return to the pool.
class UnitView : public Sprite, public IView, public UnitModelView {
public:
  static constexpr std::uint32_t COLOR_NORMAL = UnitColors::COLOR_NORMAL;
  static constexpr std::uint32_t COLOR_NONACTIVE = UnitColors::COLOR_NONACTIVE;
  static constexpr std::uint32_t COLOR_RAGE = UnitColors::COLOR_RAGE;
  static constexpr std::uint32_t COLOR_WEAPON_EXPLOSIVE = UnitColors::COLOR_WEAPON_EXPLOSIVE;
  static constexpr std::uint32_t COLOR_HIT = UnitColors::COLOR_HIT;

  UnitView(std::shared_ptr<UnitController> controller, std::shared_ptr<UnitModel> model);
  ~UnitView() override;

  void init(double initRotation = 0);
  void selectUnit();
  void deselectUnit(bool temporarily = false) override;
  void moveTo(std::int32_t posX);
  void beginShooting();
  void applyRage(bool enable);
  void applyExplosiveShot(bool enable);
  bool doDamage(const Hit& hit);
  void consume();
  void resumeStopTimers(bool gamePaused);
  void putInPool();
  void update(engine::Event& event) override;
  bool goBack() override { return false; }

  // The body, for set-up and tests; null once the battle's world is gone. Reads and pushes go
  // through the world by handle().
  b2Body* body() const;
  engine::PhysicsHandle handle() const;
  bool alive() const;
  bool active() const;
  void setActive(bool value);
  bool friendly() const;
  bool suddenDeath() const;
  void setSuddenDeath(bool value);

  const std::shared_ptr<UnitModel>& model() const { return model_; }
  bool glowing() const { return glowOn_; }
  // The selection glow, the framework's default: full alpha, a halo reaching a few points (of the
  // armature's display) beyond the figure.
  static constexpr double GLOW_BLUR = 9;
  static constexpr double GLOW_STRENGTH = 2;
  // The aim overlay while shown.
  AimView* aimView() const { return aimShown_ ? aimView_.get() : nullptr; }
  HealthBarView* healthBarView() const { return healthBarShown_ ? healthBarView_.get() : nullptr; }
  // A point of the unit's own pixels in its parent's (scene) coordinates.
  engine::Point toParent(engine::Point unitPoint) const;
  const std::shared_ptr<UnitController>& controller() const { return controller_; }

  // `pool`, `inPool` and `selectedUnit` are UnitModelView's: the model reads and clears them.
  bool movingUnit = false;
  // In the parent's coordinates, as it is compared with x().
  std::int32_t moveToX = 0;
  double halfWidth = 0;

private:
  void updateFrame();
  void march();
  void detectFall();
  void fidget();
  void easeAim();
  void spawnShot();
  void showCoins();
  void showDamage();
  void openAim();
  void closeAim();
  void openHealthBar();
  void closeHealthBar();
  void removeHealthBar();
  engine::Point numbersPoint() const;

  std::shared_ptr<UnitController> controller_;
  std::shared_ptr<UnitModel> model_;
  std::shared_ptr<engine::Quad> touchArea_;
  std::shared_ptr<AimView> aimView_;
  std::shared_ptr<HealthBarView> healthBarView_;
  bool aimShown_ = false;
  bool healthBarShown_ = false;
  bool healthBarFading_ = false;
  std::shared_ptr<Sprite> coinLabel_;
  std::shared_ptr<TextField> coinText_;
  std::shared_ptr<TextField> damageText_;
  std::int32_t preAssetY_ = 0;
  bool falling_ = false;
  int movementCounter_ = 0;
  int movementTrigger_ = 600;
  double previousBodyAngle_ = 0;
  bool glowOn_ = false;
  std::uint32_t glowColor_ = 0xFFFF00;
  engine::ListenerId touchListener_ = 0, frameListener_ = 0, modelListener_ = 0;
};

}  // namespace quorrin
