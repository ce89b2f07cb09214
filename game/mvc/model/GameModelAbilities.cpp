#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/physics/PhysicsScale.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/InPlay.h"
#include "game/generic/Pool.h"
#include "game/generic/Shot.h"
#include "game/generic/Trajectory.h"
#include "game/mvc/model/GameModel.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

// The abilities cast from the HUD during the player's turn.

namespace {
constexpr double VOLLEY_SPEED = 50;
constexpr double VOLLEY_OFFSET_X = 200;  // px right of the area border's corner
constexpr double VOLLEY_OFFSET_Y = 100;  // px below it
constexpr double VOLLEY_SPACING = 100;   // px between the three shots

// Three shots of the pool key from above and behind the army, fired on one path toward the target
// (world pixels), 100 px apart, so that they come down in a row, the middle one on it.
void volley(GameModel& model, const std::string& key, const engine::Point& target) {
  QUORRIN_ASSERT(model.border && GameModel::world && Pool::instance,
                 "a barrage is cast inside a running battle");
  if (!model.border || !GameModel::world || !Pool::instance) return;
  const b2Vec2 corner = GameModel::world->position(model.border);
  const engine::Point origin{corner.x + engine::PhysicsScale::toMetresDouble(VOLLEY_OFFSET_X),
                             corner.y + engine::PhysicsScale::toMetresDouble(VOLLEY_OFFSET_Y)};
  Trajectory trajectory(GameModel::gravity.y);
  trajectory.calculateVelocityAndAngle(
      origin, {engine::PhysicsScale::toMetresDouble(target.x), engine::PhysicsScale::toMetresDouble(target.y)}, VOLLEY_SPEED);
  const double angle = trajectory.getAngle(), speed = trajectory.getVelocity();
  auto* layer = model.stage.mainLayer;
  const Shot shot{.rotation = angle,
                  .velocity = {speed * std::cos(angle), speed * std::sin(angle)},
                  .friendly = true,
                  .barrage = true};
  for (int i = -1; i <= 1; ++i) {
    const engine::Point at{engine::PhysicsScale::toPixels(origin.x) + i * VOLLEY_SPACING,
                           engine::PhysicsScale::toPixels(origin.y)};
    model.launchProjectile(key, shot, at, layer);
  }
}
}  // namespace

void GameModel::castAbility(int index, const engine::Point* target) {
  if (index < 0 || index >= static_cast<int>(GameData::heroAbilities.size())) {
    closeAbilityCast();
    return;
  }
  const AbilityRecord& ability = GameData::heroAbilities[static_cast<std::size_t>(index)];
  const bool barrage = ability.name == "ARROW BARRAGE" || ability.name == "CANNONBALL BARRAGE";
  if (barrage && !target) {
    // A barrage without a target is no cast: nothing is paid.
    closeAbilityCast();
    return;
  }

  GameData::abilityPower = std::max(0, Numbers::saturatingAdd(GameData::abilityPower, -ability.powerCost));
  GameData::saveToDisk();

  if (ability.name == "RAGE") {
    for (auto* unit : friendlyUnits) InPlay::applyRage(unit, true);  // only the living take it
    MSFX::play(Effects::playClick);
  } else if (barrage) {
    const bool arrows = ability.name == "ARROW BARRAGE";
    volley(*this, arrows ? "Projectile2" : "Projectile5", *target);
    MSFX::play(arrows ? Effects::releaseArrow : Effects::releaseCannonBall);
    // The player keeps the turn: the volley settles without the camera's pursuit.
    usingAbility = true;
    projectileFired(false);
  } else if (ability.name == "EXPLOSIVE SHOT") {
    if (selectedFriendlyUnitIdx >= 0 &&
        selectedFriendlyUnitIdx < static_cast<std::int32_t>(friendlyUnits.size()))
      InPlay::applyExplosiveShot(friendlyUnits[static_cast<std::size_t>(selectedFriendlyUnitIdx)], true);
    MSFX::play(Effects::playClick);
  }

  enableCooldown = true;
  closeAbilityCast();
}

void GameModel::closeAbilityCast() {
  abilityCastState = WindowState::CLOSE;
  updateView();
}

void GameModel::hideGameUI() {
  hideUI = true;
  updateView();
}

}  // namespace quorrin
