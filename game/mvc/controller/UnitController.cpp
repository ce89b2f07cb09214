/*
 * Turns a player's drag or an enemy's solved trajectory into a launch velocity and hands it to the
 * unit's model. A player's shot runs through touch began, moved and ended, with unitCanAim tying
 * the three together. An enemy's shot is advanced by enemyStep(), which reads flags and a phase
 * kept in the model. Both ways share shotAngle, totalDistance and linearVelocity, so clearDrag()
 * runs at the start of each aim.
 */
#include "game/mvc/controller/UnitController.h"

#include <cmath>
#include <numbers>

#include "engine/input/TouchEvent.h"
#include "engine/physics/PhysicsScale.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AimView.h"
#include "game/mvc/view/UnitView.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

namespace {

constexpr double PI = std::numbers::pi;

}  // namespace

// Replaces the header's defaults with scaled ones: at a scale of 1.5, maxDistance becomes 180 and
// validDrag.x becomes -30.
UnitController::UnitController(std::shared_ptr<UnitModel> model)
    : maxDistance(Numbers::toInt32(120 * Quorrin::scaleFactor.x)),
      validDrag{-20 * Quorrin::scaleFactor.x, 0},
      model_(std::move(model)),
      aimDrag_(Quorrin::scaleFactor.x),
      trajectory_(GameModel::gravity.y) {}

void UnitController::unitTouch(UnitView* view, engine::Event& event) {
  auto* touchEvent = dynamic_cast<engine::TouchEvent*>(&event);
  // Events with two or more touches are ignored, so a pinch neither moves an aim nor fires it.
  if (!touchEvent || touchEvent->touches().size() != 1) return;
  const engine::Touch& touch = touchEvent->touches().front();
  if (!touch.target()) return;
  const std::string& phase = touch.phase();
  if (phase == engine::TouchPhase::BEGAN) {
    if (model_->alive && !view->movingUnit) touchBegins(view, touch);
  } else if (phase == engine::TouchPhase::MOVED) {
    // unitCanAim is set only when a touch begins on a friendly unit that is already selected. The
    // touch that selects a unit therefore cannot also aim or fire it.
    if (model_->friendly && unitCanAim) drag(view, touch);
  } else if (phase == engine::TouchPhase::ENDED) {
    if (model_->friendly && unitCanAim) release(view);
  }
}

void UnitController::touchBegins(UnitView* view, const engine::Touch& touch) {
  if (model_->friendly && view->selectedUnit) {
    model_->allowRotation = false;
    model_->animate("readyAim");
    clearDrag();
    model_->showAim();
    // Stays false until a drag proves valid, so lifting the finger without dragging fires nothing.
    model_->validShot = false;
    if (auto* aim = view->aimView()) model_->playerOrbPos = touch.getLocation(aim);
    unitCanAim = true;
    return;
  }
  model_->showHealthBar();
  if (model_->friendly && model_->active) {
    MSFX::play(Effects::buttonClick);
    if (auto* game = GameModel::instance) {
      game->deselectCurrentFriendlyUnit();
      game->selectFriendlyUnit(view);
    }
  }
  // A touch that only shows health or selects must not go on to aim.
  unitCanAim = false;
}

// Works in the aim view's coordinates, relative to the unit's orb. With the orb at (10, 5) and the
// finger at (-30, 25) the offset is (-40, 20); if AimDrag answers with a handle of (-20, 10), the
// orb is put at (-10, 15) and not under the finger.
void UnitController::drag(UnitView* view, const engine::Touch& touch) {
  auto* aim = view->aimView();
  if (!aim) return;
  engine::Point orb = aim->getUnitOrbPosition();
  currentPosition = touch.getLocation(aim);
  dragDistance = {currentPosition.x - orb.x, currentPosition.y - orb.y};
  AimDrag::Result previous;
  previous.shotAngle = shotAngle;
  previous.totalDistance = totalDistance;
  AimDrag::Result r = aimDrag_.drag(dragDistance, previous);
  shotAngle = r.shotAngle;
  totalDistance = r.totalDistance;
  dragDistance = r.handle;
  currentPosition = {orb.x + r.handle.x, orb.y + r.handle.y};
  model_->validShot = r.valid;
  // An invalid drag puts the moving part back to rest, so it does not keep the angle of an earlier
  // valid one.
  model_->movingPartRotation = r.valid ? r.movingPartRotation : 0;
  model_->playerOrbPos = currentPosition;
}

void UnitController::release(UnitView* view) {
  // Both tests matter: a valid drag let go while the unit is still in "readyAim" fires nothing and
  // returns to "static".
  if (!model_->validShot || model_->animation != "aim") {
    model_->animate("static");
  } else {
    AimDrag::Result r;
    r.shotAngle = shotAngle;
    r.totalDistance = totalDistance;
    linearVelocity = aimDrag_.launchVelocity(r);
    model_->shoot(linearVelocity);
    view->deselectUnit();
    // Once a shot is off, the characters stop taking touches, so no other unit can be aimed while
    // it flies.
    if (auto* game = GameModel::instance) game->setCharactersTouchable(false);
  }
  unitCanAim = false;
  model_->hideAim();
}

void UnitController::clearDrag() {
  currentPosition = dragDistance = {};
  shotAngle = 0;
  totalDistance = 0;
}

// Ends the aim without a shot. The rest of the same touch is then ignored, because unitCanAim is
// false.
void UnitController::cancelTouch() {
  unitCanAim = false;
  model_->hideAim();
}

void UnitController::beginShooting() {
  // An enemy already readying its aim goes on with it.
  model_->startEnemyTimer(model_->enemyInShootingPhase() ? UnitModel::EnemyPhase::ReadyingAim
                                                         : UnitModel::EnemyPhase::WaitingToReady);
}

void UnitController::enemyStep(UnitView* view) {
  using Phase = UnitModel::EnemyPhase;
  using ModelUpdateProtocol::takeFlag;
  // A unit killed during its wait neither readies nor fires.
  if (takeFlag(model_->enemyShooting)) {
    // Both early phases lead to ReadyingAim, so a repeated flag there just readies the aim again.
    // The shot ends in Idle, where further flags do nothing. A dead unit leaves its phase as it
    // was.
    switch (model_->enemyPhase) {
      case Phase::WaitingToReady:
      case Phase::ReadyingAim:
        if (!view->alive()) break;
        model_->enemyPhase = Phase::ReadyingAim;
        enemyReadyAim();
        break;
      case Phase::WaitingToShoot:
        if (!view->alive()) break;
        enemyShoot();
        view->deselectUnit();
        model_->enemyPhase = Phase::Idle;
        break;
      case Phase::Idle:
        break;
    }
  }
  // Checked apart from the switch, so aiming can follow in the same update; the phase test stops
  // an aim for a unit that has left its shooting sequence.
  if (takeFlag(model_->enemyAim) && view->alive() && model_->enemyInShootingPhase()) enemyAim(view);
}

void UnitController::enemyReadyAim() {
  model_->animate("readyAim");
  clearDrag();
}

void UnitController::enemyAim(UnitView* view) {
  auto* game = GameModel::instance;
  UnitView* target = game ? game->getTargetUnit() : nullptr;
  // With nobody left to aim at, the enemy lets its turn pass without a shot: it lowers its weapon
  // and the turn moves on once the world settles, as after a shot.
  if (!target) {
    model_->leaveShootingPhase();
    model_->animate("static");
    view->deselectUnit();
    if (game) game->projectileFired(false);
    return;
  }
  // The start point is measured with the weapon at rest, so a rotation left from an earlier aim
  // does not shift it.
  model_->movingPartRotation = 0;
  model_->adjustProjectilePosition(0);
  engine::Point start = view->toParent(model_->projectilePosition);
  // The solver gets both ends in metres. Start is in the view's parent space, so the target's x
  // and y must belong to that same space.
  start = {engine::PhysicsScale::toMetresDouble(start.x), engine::PhysicsScale::toMetresDouble(start.y)};
  engine::Point end{engine::PhysicsScale::toMetresDouble(target->x()), engine::PhysicsScale::toMetresDouble(target->y())};
  trajectory_.calculateVelocityAndAngle(start, end, 50, PI / 4);
  shotAngle = trajectory_.getAngle();
  // Kept before the random error is added, so solvedAngle() reports the exact solution.
  solvedAngle_ = shotAngle;
  // For an enemy this field holds the solver's launch speed, not a drag length; enemyShoot() reads
  // it that way.
  totalDistance = trajectory_.getVelocity();
  // The error is up to 15 degrees either way and touches the angle alone: a solved -120 degrees
  // may become -110, at the same speed.
  shotAngle += Utilities::randomRange(-15, 15) * PI / 180.0;
  // Both branches are PI minus the angle, up to a full turn, which keeps the result between -PI
  // and PI: -135 degrees gives -45, and 135 gives 45.
  model_->movingPartRotation = shotAngle < 0 ? -(shotAngle + PI) : PI - shotAngle;
  model_->adjustProjectilePosition(model_->movingPartRotation);
  // The shot comes in a later step, so shotAngle and totalDistance must stay untouched until then.
  model_->enemyShootDelay();
}

void UnitController::enemyShoot() {
  // Splits speed and angle into components: speed 10 at -135 degrees gives about (-7.07, -7.07).
  linearVelocity = {totalDistance * std::cos(shotAngle), totalDistance * std::sin(shotAngle)};
  model_->shoot(linearVelocity);
}

// From here on calls go straight to the model, and the aiming state above is not touched, not even
// by kill() or putInPool().
void UnitController::init(UnitView* view, double initRotation) { model_->init(view, initRotation); }

void UnitController::createBody(UnitView* view, double density, double bounce, double friction) {
  model_->createBody(view, density, bounce, friction);
}

void UnitController::applyRage(bool enable) { model_->applyRage(enable); }
void UnitController::applyExplosiveShot(bool enable) { model_->applyExplosiveShot(enable); }

bool UnitController::doDamage(const Hit& hit) { return model_->doDamage(hit); }

void UnitController::kill() { model_->kill(); }
void UnitController::putInPool() { model_->putInPool(); }

}  // namespace quorrin
