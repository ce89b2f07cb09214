/*
 * Runs the abilities screen: it loads the assets, opens and closes the upgrade window through a
 * state string followed by updateView(), and sells ability levels. A purchase looks the name up
 * twice, for the record in GameData::heroAbilities and for the base cost by its index in
 * ABILITIES, so both must know it.
 */
#include "game/mvc/model/AbilitiesModel.h"

#include <algorithm>
#include <limits>

#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/utils/Numbers.h"

namespace quorrin {

AbilitiesModel::AbilitiesModel() { Game::currentView = Game::ABILITIES_VIEW; }

void AbilitiesModel::init() { loadAssets(Assets::ABILITIES_COMPLETE, &Assets::loadAbilitiesAssets); }

void AbilitiesModel::openAbilityWindow() {
  abilityUpgradeViewState = WindowState::OPEN;
  updateView();
}

void AbilitiesModel::closeAbilityWindow() {
  abilityUpgradeViewState = WindowState::CLOSE;
  updateView();
}

int AbilitiesModel::indexOf(const std::string& abilityName) {
  for (int i = 0; i < ABILITY_COUNT; ++i)
    if (abilityName == ABILITIES[i]) return i;
  return -1;
}

AbilityRecord* AbilitiesModel::getAbilityObject(const std::string& abilityName) {
  for (AbilityRecord& record : GameData::heroAbilities)
    if (record.name == abilityName) return &record;
  return nullptr;
}

std::int32_t AbilitiesModel::costOfStep(int index, std::int32_t level) {
  if (index < 0 || index >= ABILITY_COUNT) return 0;
  // The product is taken in 64 bits so that it cannot wrap before it is capped. A base of 100 at
  // level 2 costs 100 * 3 = 300.
  const std::int64_t cost =
      static_cast<std::int64_t>(GameData::abilitiesCosts[index]) * (std::max(level, 0) + 1LL);
  return static_cast<std::int32_t>(std::min<std::int64_t>(cost, std::numeric_limits<std::int32_t>::max()));
}

bool AbilitiesModel::upgradeAbility(const std::string& ability) {
  AbilityRecord* record = getAbilityObject(ability);
  const int index = indexOf(ability);
  // A negative cost is refused too, because paying it would add coins.
  if (!record || index < 0 || record->cost < 0 || GameData::coins < record->cost) return false;
  GameData::addCoins(-record->cost);
  record->level = Numbers::saturatingAdd(record->level, 1);
  // Uses the level already raised: after the step from 0 to 1 the stored cost is twice the base.
  record->cost = costOfStep(index, record->level);
  GameData::saveToDisk();
  updateView();
  if (MainModel::instance) MainModel::instance->updateView();
  return true;
}

void AbilitiesModel::dispose() {
  stopWaitingForAssets();
  Assets::disposeAbilitiesAssets();
}

}  // namespace quorrin
