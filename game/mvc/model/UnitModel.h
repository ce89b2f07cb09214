#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/geom/Geom.h"
#include "engine/physics/PhysicsHandle.h"
#include "game/generic/Hit.h"
#include "game/mvc/model/Model.h"
#include "game/interfaces/WindowState.h"

namespace engine {
class Armature;
class Bone;
}

namespace quorrin {

class UnitModelView;
class UnitView;

// One fighting unit: the hero, a soldier, an enemy soldier or the enemy commander. It owns the
// armature with its skins, the body with its three fixtures ("Torso", "Legs", "Head"), the animation
// state, the aim geometry, the shot, the damage it takes and its death. Built once by the pool.
class UnitModel : public Model {
public:
  // An enemy's shot, in order: the wait before its ready-aim, the ready-aim, the wait after its aim.
  enum class EnemyPhase { Idle, WaitingToReady, ReadyingAim, WaitingToShoot };

  static constexpr double FRIENDLY_DMG_DIFFICULTY_MULTIPLIER = 0.05;
  static constexpr double ENEMY_DMG_DIFFICULTY_MULTIPLIER = 0.025;
  static const std::array<const char*, 14> bodyParts;

  UnitModel(int level, bool hero, bool friendly);
  ~UnitModel() override;

  // `owner` is what the body's handle answers (the unit's view).
  void createBody(void* owner, double density, double bounce, double friction);
  void init(UnitModelView* unitView, double initRotation);
  void animate(const std::string& name);
  void setUnitColor(std::uint32_t color);
  void applyRage(bool enable);
  void applyExplosiveShot(bool enable);
  void showAim();
  void hideAim();
  void showHealthBar();
  void hideHealthBar();
  void adjustProjectilePosition(double projectileAngle);
  void shoot(engine::Point velocity);
  // Starts the enemy timer for the phase that waits on it.
  void startEnemyTimer(EnemyPhase phase);
  void enemyShootDelay();
  bool doDamage(const Hit& hit);
  void kill();
  // The turn passed before the enemy fired: its timer stops and its shooting phase ends.
  void stopShooting();
  // Out of the shooting phase: an enemy readying its aim waits to ready again, one waiting to shoot
  // shoots no more.
  void leaveShootingPhase();
  void resumeStopTimers(bool gamePaused);
  void putInPool();
  void dispose() override;

  // The pool key of this kind of unit ("Hero", "Skarveth", "Unit<n>", "EnemyUnit<n>").
  std::string poolKey() const;
  // The node the game turns while aiming.
  engine::Bone* aimingBone() const { return movingPart; }

  int level;
  bool hero;
  bool friendly;
  std::uint32_t unitColor;  // one of UnitView's tints
  std::shared_ptr<engine::Armature> armature;
  engine::Bone* movingPart = nullptr;
  engine::Point centerPoint;
  std::int32_t health = 100;
  std::int32_t previousHealth = 100;
  bool alive = true;
  bool active = true;
  bool suddenDeath = false;
  bool killUnit = false;
  engine::PhysicsHandle handle;
  std::int32_t runningSpeed = 10;
  std::string aimState = WindowState::IDLE;
  std::string healthBarState = WindowState::IDLE;
  std::string animation;
  bool allowRotation = false;
  bool allowAimAnimation = false;
  double movingPartRotation = 0;
  bool validShot = false;
  engine::Point playerOrbPos;
  engine::Point projectilePosition;
  engine::Point linearVelocity;
  bool shootProjectile = false;
  EnemyPhase enemyPhase = EnemyPhase::Idle;
  // Between the ready-aim and the shot: hits and falls do not change its animation.
  bool enemyInShootingPhase() const {
    return enemyPhase == EnemyPhase::ReadyingAim || enemyPhase == EnemyPhase::WaitingToShoot;
  }
  bool enemyShooting = false;  // one-shot: the enemy timer fired
  bool enemyAim = false;       // one-shot: the enemy's ready-aim ended
  std::int32_t damageReceived = 0;
  bool showDamage = false;
  std::int32_t coinsRetrieved = 0;
  bool showCoins = false;
  bool inRage = false;
  bool explosiveShot = false;
  std::unique_ptr<engine::Timer> enemyTimer;
  double weaponToProjectileDistance = 0;

private:
  void onAnimationComplete(const std::string& name);
  void armEnemyTimer();
  void tint(std::uint32_t color);
  void setFilter(std::uint16_t category, std::uint16_t mask);

  engine::Bone* weapon_ = nullptr;
  UnitModelView* view_ = nullptr;
  double initRotation_ = 0;
  engine::ListenerId completeListener_ = 0;
  bool onClock_ = false;
  bool timerWasRunning_ = false;
  engine::ListenerId enemyTimerListener_ = 0;
};

}  // namespace quorrin
