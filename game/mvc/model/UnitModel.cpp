/*
 * Drives a battle unit through repeated lives in a pool. The constructor builds the armature,
 * createBody adds a disabled body, init starts a life and putInPool ends it, in that order.
 * Completed animations steer the shooting: ready-aim leads to aim, and the release leads back to
 * static. An enemy's two waits share one timer and are told apart by enemyPhase. doDamage only
 * marks a lethal hit, and kill() carries out the death and pays its rewards.
 */
#include "game/mvc/model/UnitModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/display/Image.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/WorldClock.h"
#include "game/Quorrin.h"
#include "game/generic/BodyKind.h"
#include "game/generic/BoneFactory.h"
#include "game/generic/CollisionFilter.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/PoolKey.h"
#include "game/generic/ShowQueue.h"
#include "game/generic/UnitColors.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/UnitDamage.h"
#include "game/mvc/model/UnitModelView.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

const std::array<const char*, 14> UnitModel::bodyParts{"ArmLowerR", "HandR",     "ArmUpperR", "Torso",    "Head",
                                                       "LegLowerR", "FootR",     "LegUpperR", "LegLowerL", "FootL",
                                                       "LegUpperL", "ArmLowerL", "HandL",     "ArmUpperL"};

namespace {

// Indices 0 to 4 serve friendly levels 1 to 5 and 5 to 9 the enemy's, before HD scaling; the two
// hero units use the level 3 places, 2 and 7.
constexpr std::array<double, 10> MUZZLE_DISTANCES{30, 25, 55, 60, 90, 10, 75, 55, 70, 150};
// The enemy's waits before its ready-aim and between its aim and its shot.
constexpr double ENEMY_TIMER_DELAY_MS = 250;

struct Nudge {
  const char* part;
  bool friendly;
  std::array<engine::Point, 5> offsets;  // levels 1 to 5; (0, 0) leaves the bone alone
};

// Where the skins of each level sit on the shared rig (skeleton px).
const std::array<Nudge, 7> SKIN_NUDGES{{
    {"Head", true, {{{-1, -1}, {-2, -2.5}, {-2, 0}, {-2, 0}, {-2, 0}}}},
    {"ArmUpperR", true, {{{-1, 1}, {-1, 1}, {0, 0}, {0, 0}, {0, 0}}}},
    {"ArmLowerR", true, {{{0, -2}, {0, -2}, {0, 0}, {0, 0}, {0, 0}}}},
    {"ArmUpperL", true, {{{2, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
    {"Head", false, {{{-2, -7}, {-2, -8}, {-2, -10}, {-2, -8}, {-2, -9}}}},
    {"ArmUpperR", false, {{{-1, 2}, {-1, 2}, {-1, 1}, {-1, 1}, {-1, 1}}}},
    {"ArmLowerR", false, {{{1, -2}, {1, -2}, {0, 0}, {0, 0}, {0, 0}}}},
}};

double hd() { return Quorrin::HDScaleFactor.x; }

}  // namespace

UnitModel::UnitModel(int level, bool hero, bool friendly)
    : level(hero ? 3 : level), hero(hero), friendly(friendly), unitColor(UnitColors::COLOR_NORMAL) {
  std::string path = hero ? (friendly ? "Characters/Hero" : "Characters/Skarveth")
                          : "Characters/Unit" + std::to_string(this->level);
  armature = BoneFactory::getArmature(path);
  // The negated scale mirrors an enemy so that it faces the other side, and keeps the scale's
  // size.
  if (!friendly) armature->display()->setScaleX(-armature->display()->scaleX());
  // A hero armature keeps its own displays; for other units each part is replaced by the one for
  // their side and level.
  if (!hero) {
    const std::string side = friendly ? "Unit" : "EnemyUnit";
    for (const char* part : bodyParts) {
      auto* slot = armature->slot(part);
      if (!slot) continue;
      slot->setDisplay(BoneFactory::getTextureDisplay("Parts/" + side + std::to_string(this->level) + "/" + part));
      for (const auto& nudge : SKIN_NUDGES) {
        // One side is made a std::string so that the text is compared; two plain pointers would
        // compare addresses.
        if (nudge.friendly != friendly || std::string(nudge.part) != part) continue;
        auto offset = nudge.offsets[static_cast<std::size_t>(std::clamp(this->level, 1, 5) - 1)];
        if (auto* bone = armature->bone(part)) {
          // The offset is added to the position the bone already has, so it must be applied just
          // once per armature, which is why it happens here and not in init.
          bone->setNodeX(bone->nodeX() + offset.x);
          bone->setNodeY(bone->nodeY() + offset.y);
        }
      }
    }
  }
  // The nudges moved bones, so the pose is refreshed before centerPoint reads global coordinates
  // from it.
  armature->updatePose();
  // A level 5 unit aims by turning its weapon alone, the others by turning the whole torso.
  movingPart = armature->bone(this->level == 5 ? "Weapon" : "Torso");
  weapon_ = armature->bone("Weapon");
  if (movingPart) centerPoint = {movingPart->globalX() * hd(), movingPart->globalY() * hd()};
  // A friendly unit of level 2 gets index 1 and distance 25; an enemy of the same level gets index
  // 6 and distance 75.
  std::size_t index = hero ? (friendly ? 2 : 7) : static_cast<std::size_t>(friendly ? this->level - 1 : this->level + 4);
  weaponToProjectileDistance = MUZZLE_DISTANCES[std::min<std::size_t>(index, 9)] * hd();
}

UnitModel::~UnitModel() {
  // Both handlers capture this, so they have to come off before the unit is gone.
  if (enemyTimer) enemyTimer->removeEventListeners();
  if (armature && completeListener_) armature->removeEventListener(engine::EventType::COMPLETE, completeListener_);
}

std::string UnitModel::poolKey() const { return PoolKey::forUnit(hero, friendly, level); }

void UnitModel::createBody(void* owner, double density, double bounce, double friction) {
  auto& world = *GameModel::world;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  // The lock keeps a living unit upright under hits; kill() lifts it so that the body can topple.
  def.fixedRotation = true;
  def.angle = static_cast<float>(initRotation_);
  def.enabled = false;
  handle = world.createBody(def, BODY_UNIT, owner);
  b2Body& body = *world.body(handle);
  const double m = hd();
  auto material = [&](double fixtureDensity, const char* name) {
    b2FixtureDef fixture;
    fixture.density = static_cast<float>(fixtureDensity);
    fixture.restitution = static_cast<float>(bounce);
    fixture.friction = static_cast<float>(friction);
    // The fixture stores the name's address, not a copy. The names passed below are string
    // literals, which live as long as the program, and doDamage casts the address back to tell
    // where a hit landed.
    fixture.userData.pointer = reinterpret_cast<std::uintptr_t>(name);
    fixture.filter = friendly ? CollisionFilter::forKind(CollisionFilter::Kind::HeroCharacter)
                              : CollisionFilter::forKind(CollisionFilter::Kind::EnemyCharacter);
    return fixture;
  };
  // The torso alone gives the body its mass; the circles have density 0 and add only collision
  // shape and a name. With y growing downwards, the legs sit at +45 and the head at -35.
  engine::PhysicsFixtures::addBox(body, 18 * m, 60 * m, {1 * m, 5 * m}, material(density, "Torso"));
  engine::PhysicsFixtures::addCircle(body, {0, 45 * m}, 11 * m, material(0, "Legs"));
  engine::PhysicsFixtures::addCircle(body, {0, -35 * m}, 11 * m, material(0, "Head"));
}

void UnitModel::init(UnitModelView* unitView, double initRotation) {
  initRotation_ = initRotation;
  unitColor = UnitColors::COLOR_NORMAL;
  tint(unitColor);
  unitView->pool = false;
  unitView->inPool = false;
  view_ = unitView;
  health = previousHealth = 100;
  alive = true;
  suddenDeath = inRage = explosiveShot = false;
  leaveShootingPhase();
  killUnit = false;

  // onClock_ and the listener id guard against a double registration, which would advance the
  // armature twice or handle each completion twice. putInPool clears both so that the next life
  // registers again.
  if (BoneFactory::clock && !onClock_) {
    BoneFactory::clock->add(armature);
    onClock_ = true;
  }
  if (!completeListener_) {
    completeListener_ = armature->addEventListener(
        engine::EventType::COMPLETE, [this](engine::Event&) { onAnimationComplete(armature->currentAnimation()); },
        this);
  }
  animate("static");

  if (!friendly) armEnemyTimer();
  auto& world = *GameModel::world;
  // kill() leaves the dead filter and free rotation on the body, so both are put back before it is
  // enabled for a new life.
  world.setFilter(handle, friendly ? CollisionFilter::forKind(CollisionFilter::Kind::HeroCharacter)
                                   : CollisionFilter::forKind(CollisionFilter::Kind::EnemyCharacter));
  world.setFixedRotation(handle, true);
  // Only the angle is set; the position stays as it was.
  world.setTransform(handle, world.position(handle), static_cast<float>(initRotation));
  world.setEnabled(handle, true);
  world.setAwake(handle, true);
}

// Built at the first spawn and re-armed at every later one: stopped, its count cleared, its handler on.
void UnitModel::armEnemyTimer() {
  if (!enemyTimer) enemyTimer = std::make_unique<engine::Timer>(ENEMY_TIMER_DELAY_MS);
  enemyTimer->reset();
  if (!enemyTimerListener_) {
    enemyTimerListener_ = enemyTimer->addEventListener(
        engine::EventType::TIMER,
        [this](engine::Event&) {
          // The reset inside the handler gives one firing per start. enemyPhase still tells which
          // of the two waits has ended when the view is updated.
          enemyTimer->reset();
          enemyShooting = true;
          updateView();
        },
        this);
  }
}

void UnitModel::animate(const std::string& name) {
  // A name outside these four branches is played without any preparation.
  if (name == "static") {
    allowAimAnimation = false;
    movingPartRotation = 0;
    armature->setTimeScale(1);
    tint(unitColor);
  } else if (name == "run") {
    // A runningSpeed of 10 plays at normal pace and 20 at double. The changed pace lasts until
    // static sets it back to 1, since no other branch touches it.
    armature->setTimeScale(runningSpeed / 10.0);
  } else if (name == "hit") {
    // The hit colour goes to the armature only; unitColor keeps the lasting colour, which static
    // restores when the flinch completes.
    tint(active ? UnitColors::COLOR_HIT
                : Utilities::mixColors(UnitColors::COLOR_HIT, UnitColors::COLOR_NONACTIVE));
  } else if (name == "fall") {
    tint(unitColor);
  }
  animation = name;
  armature->play(name);
  ShowQueue::update(*this);
}

void UnitModel::onAnimationComplete(const std::string& name) {
  // The fall is not listed, so a dead unit does not stand up again when that animation ends.
  if (name == "move" || name == "release" || name == "stopRun" || name == "hit") {
    animate("static");
  } else if (name == "readyAim") {
    animate("aim");
    // Turning is allowed only once the weapon is up; for an enemy, enemyAim also tells the view
    // that it can take aim.
    allowRotation = true;
    allowAimAnimation = true;
    if (!friendly) {
      enemyAim = true;
      updateView();
    }
  }
}

void UnitModel::tint(std::uint32_t color) {
  if (armature) armature->setColor(color);
}

void UnitModel::setUnitColor(std::uint32_t color) {
  // Rage overrides the colour passed in, so a change of turn cannot wash the rage tint out; only
  // the dimming for an inactive unit still shows.
  if (inRage) {
    unitColor = active ? UnitColors::COLOR_RAGE
                       : Utilities::mixColors(UnitColors::COLOR_RAGE, UnitColors::COLOR_NONACTIVE);
  } else {
    unitColor = color;
  }
  tint(unitColor);
}

void UnitModel::applyRage(bool enable) {
  if (enable) {
    // The tint follows active as it is at this call; a later change of active shows only when a
    // colour is set again.
    unitColor = active ? UnitColors::COLOR_RAGE
                       : Utilities::mixColors(UnitColors::COLOR_RAGE, UnitColors::COLOR_NONACTIVE);
  } else {
    unitColor = active ? UnitColors::COLOR_NORMAL : UnitColors::COLOR_NONACTIVE;
  }
  inRage = enable;
  tint(unitColor);
}

void UnitModel::applyExplosiveShot(bool enable) {
  explosiveShot = enable;
  if (auto* slot = armature->slot("Weapon"))
    slot->setColor(enable ? UnitColors::COLOR_WEAPON_EXPLOSIVE : UnitColors::COLOR_NORMAL);
}

void UnitModel::showAim() {
  aimState = WindowState::OPEN;
  updateView();
}

void UnitModel::hideAim() {
  aimState = WindowState::CLOSE;
  ShowQueue::update(*this);
}

void UnitModel::showHealthBar() {
  healthBarState = WindowState::OPEN;
  ShowQueue::update(*this);
}

void UnitModel::hideHealthBar() {
  healthBarState = WindowState::CLOSE;
  ShowQueue::update(*this);
}

void UnitModel::adjustProjectilePosition(double projectileAngle) {
  // The bone coordinates read next are only as fresh as the last pose update.
  armature->updatePose();
  engine::Point weapon = weapon_ ? engine::Point{weapon_->globalX() * hd(), weapon_->globalY() * hd()}
                                 : engine::Point{};
  double offset = 0;
  // These corrections, in radians, turn the muzzle off the line of the shot. Hero units have level
  // 3 and so share that case.
  switch (level) {
    case 1:
      offset = friendly ? -0.17 : 0.17;
      break;
    case 3:
      offset = friendly ? -0.05 : 0.05;
      break;
    case 5:
      offset = friendly ? -0.08 : -0.03;
      break;
    default:
      offset = 0;
  }
  // An enemy is mirrored, so this angle reverses the horizontal part and keeps the vertical one.
  // Angle 0 becomes -pi, and without a correction a distance of 55 puts the muzzle 55 to the left
  // of the weapon.
  double angle = friendly ? projectileAngle : -projectileAngle - std::numbers::pi;
  projectilePosition = {weapon.x + weaponToProjectileDistance * std::cos(angle + offset),
                        weapon.y + weaponToProjectileDistance * std::sin(angle + offset)};
}

void UnitModel::shoot(engine::Point velocity) {
  linearVelocity = velocity;
  allowAimAnimation = false;
  // The muzzle is worked out before animate() replaces the aim pose with the release. An enemy's
  // projectilePosition is left as it stands, so it has to be set before this call.
  if (friendly) adjustProjectilePosition(movingPartRotation);
  animate("release");
  shootProjectile = true;
  updateView();
}

void UnitModel::startEnemyTimer(EnemyPhase phase) {
  enemyPhase = phase;
  if (enemyTimer) {
    // Resetting first gives the full delay even when the timer was already running.
    enemyTimer->reset();
    enemyTimer->start();
  }
}

void UnitModel::enemyShootDelay() { startEnemyTimer(EnemyPhase::WaitingToShoot); }

void UnitModel::leaveShootingPhase() {
  // Each shooting phase falls back to the resting one before it, and other phases stay unchanged.
  // The result of the first test cannot match the second, so a unit moves back one phase at most.
  if (enemyPhase == EnemyPhase::ReadyingAim) enemyPhase = EnemyPhase::WaitingToReady;
  if (enemyPhase == EnemyPhase::WaitingToShoot) enemyPhase = EnemyPhase::Idle;
}

// Returns true when the unit is dead or about to die, and false when it lives on, which includes a
// hit too weak to count.
bool UnitModel::doDamage(const Hit& hit) {
  // A unit whose lethal hit is still waiting for its next frame is as good as dead: later hits of the
  // same step (the other rays of a blast) neither show numbers nor push it.
  if (!alive || killUnit) return true;
  const char* part = nullptr;
  // A fixture without a name leaves part null, which partNamed answers with Other.
  if (auto tag = engine::PhysicsFixtures::userData(hit.fixture)) part = reinterpret_cast<const char*>(tag);
  const UnitDamage::Outcome hurt =
      UnitDamage::of(hit, UnitDamage::partNamed(part), {level, hero, friendly, health, suddenDeath},
                     UnitDamage::Levels::fromGameData());
  if (!hurt.counts) return false;

  damageReceived = hurt.shown;
  showDamage = true;
  ShowQueue::update(*this);
  health = hurt.health;
  if (hurt.killed) {
    // kill() switches the body off and on, which Box2D does not allow inside a world step, so the
    // death is only marked here.
    killUnit = true;
    hideHealthBar();
    return true;
  }
  // An enemy in its shooting phase does not flinch: the hit animation would replace the ready-aim,
  // whose completion is what sets enemyAim.
  if (!(!friendly && enemyInShootingPhase())) animate("hit");
  if (hit.playSound) ShowQueue::sound(friendly ? Effects::heroSoldierHit : Effects::enemySoldierHit);
  showHealthBar();
  return false;
}

void UnitModel::kill() {
  // Death comes once per life, whatever asks for it.
  if (!alive) return;
  alive = false;
  // A unit already in its pool gets no fall, sound or impulse, but an enemy's rewards below are
  // still paid.
  bool inPlay = view_ && !view_->inPool;
  if (inPlay) {
    animate("fall");
    ShowQueue::sound(friendly ? Effects::heroSoldierHit : Effects::enemySoldierHit);
    ShowQueue::sound(friendly ? Effects::heroSoldierDying : Effects::enemySoldierDying);
    auto& world = *GameModel::world;
    // Disabling the body drops its contacts, so enabling it again builds new ones under the dead
    // filter.
    world.setEnabled(handle, false);
    world.setFilter(handle, CollisionFilter::forKind(CollisionFilter::Kind::DeadCharacter));
    world.setFixedRotation(handle, false);
    world.setEnabled(handle, true);
    b2Vec2 point = world.worldCenter(handle);
    // The impulse acts slightly above the centre of mass, so it spins the body as well as throwing
    // it up and back towards its own side.
    point.y -= 0.2f;
    world.applyLinearImpulse(handle, b2Vec2(friendly ? -50.0f : 50.0f, -100.0f), point);
  }
  hideHealthBar();
  if (!friendly) {
    // An enemy commander pays 30 and any other enemy 10 per level, so level 4 pays 40.
    coinsRetrieved = hero ? 30 : 10 * level;
    GameData::addCoins(coinsRetrieved);
    if (GameModel::instance) GameModel::instance->coinsLooted += coinsRetrieved;
    showCoins = inPlay;
    std::int32_t cap = GameData::maxAbilityPowerCost();
    // With a cap of 50, a power of 48 and a level 5 kill end at 50. The test leaves a power
    // already above the cap alone, where the min by itself would cut it down.
    if (GameData::abilityPower < cap) GameData::abilityPower = std::min(GameData::abilityPower + level, cap);
    auto* model = GameModel::instance;
    // An enemy that dies as the selected shooter of its own side's turn has its shot reported
    // here, before it is deselected, so that the battle does not go on waiting for it.
    if (model && !model->heroTurn && view_ && view_->selectedUnit) {
      model->projectileFired(false);
      view_->deselectUnit();
    }
    ShowQueue::update(*this);
    if (model) ShowQueue::update(*model);
  }
}

void UnitModel::stopShooting() {
  // The timer is reset in any phase, so that no wait fires after the stop; the pose changes only
  // for an enemy caught while shooting.
  if (enemyTimer) enemyTimer->reset();
  if (!enemyInShootingPhase()) return;
  // An enemy caught in its ready-aim lowers its weapon instead of aiming into the next turn.
  leaveShootingPhase();
  enemyAim = false;
  animate("static");
}

void UnitModel::resumeStopTimers(bool gamePaused) {
  if (!enemyTimer) return;
  if (gamePaused) {
    // Only a timer that ran at the pause starts again, with its full delay and not the rest of it.
    // Clearing the flag on resume keeps a second resume from starting it once more.
    timerWasRunning_ = enemyTimer->running();
    enemyTimer->stop();
  } else if (timerWasRunning_) {
    timerWasRunning_ = false;
    enemyTimer->reset();
    enemyTimer->start();
  }
}

void UnitModel::putInPool() {
  QUORRIN_ASSERT(GameModel::world, "a battle object goes back to its pool while its world lives");
  if (auto* world = GameModel::world.get()) {
    world->setEnabled(handle, false);
    world->setAwake(handle, false);
  }
  animate("static");
  // Off the clock, a pooled armature is no longer advanced.
  if (BoneFactory::clock && onClock_) BoneFactory::clock->remove(armature);
  onClock_ = false;
  if (completeListener_) armature->removeEventListener(engine::EventType::COMPLETE, completeListener_);
  // Zero stands for no listener; init tests for it, as armEnemyTimer does with the timer's id,
  // before registering again.
  completeListener_ = 0;
  if (enemyTimer) {
    enemyTimer->reset();
    if (enemyTimerListener_) enemyTimer->removeEventListener(engine::EventType::TIMER, enemyTimerListener_);
    enemyTimerListener_ = 0;
  }
  // A kill still pending belongs to the life that ended here.
  killUnit = false;
}

void UnitModel::dispose() {}

}  // namespace quorrin
