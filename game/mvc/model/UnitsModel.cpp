/*
 * Backs the units screen by pricing and carrying out recruits and upgrades and by telling the
 * views when to refresh. Opening or closing the recruit window just sets a state string and then
 * calls updateView. An upgrade passes all its checks before it takes coins, raises the level and
 * saves, so a refusal leaves everything as it was.
 */
#include "game/mvc/model/UnitsModel.h"

#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"

namespace quorrin {

UnitsModel::UnitsModel() { Game::currentView = Game::UNITS_VIEW; }

void UnitsModel::init() { loadAssets(Assets::UNITS_COMPLETE, &Assets::loadUnitsAssets); }

void UnitsModel::openRecruitWindow() {
  soldierRecruitViewState = WindowState::OPEN;
  updateView();
}

void UnitsModel::closeRecruitWindow() {
  soldierRecruitViewState = WindowState::CLOSE;
  updateView();
}

bool UnitsModel::recruitable(int slot) {
  if (slot < 0 || slot >= GameData::UNIT_SLOTS) return false;
  return slot == 0 || GameData::units[slot - 1] > 0;
}

std::int32_t UnitsModel::costFor(int slot, std::int32_t level) {
  if (slot < 0 || slot >= GameData::UNIT_SLOTS || level < 0 || level >= GameData::MAX_SOLDIER_LEVEL) return 0;
  // The price is indexed by the level being left: going from level 2 to 3 costs soldiersCost[2].
  return level == 0 ? GameData::recruitsCost[slot] : GameData::soldiersCost[level];
}

bool UnitsModel::upgradeSoldier(int slotClicked, std::int32_t cost) {
  if (slotClicked < 0 || slotClicked >= GameData::UNIT_SLOTS || cost < 0 || GameData::coins < cost)
    return false;
  // A reference, so the increment below changes the stored slot that saveToDisk follows.
  std::int32_t& level = GameData::units[slotClicked];
  if (level < 0 || level >= GameData::MAX_SOLDIER_LEVEL || (level == 0 && !recruitable(slotClicked)))
    return false;
  // The price shown in the window is the price of this step, never another.
  if (cost != costFor(slotClicked, level)) return false;
  GameData::addCoins(-cost);
  level += 1;
  GameData::saveToDisk();
  updateView();
  if (MainModel::instance) MainModel::instance->updateView();
  return true;
}

void UnitsModel::dispose() {
  stopWaitingForAssets();
  Assets::disposeUnitsAssets();
}

}  // namespace quorrin
