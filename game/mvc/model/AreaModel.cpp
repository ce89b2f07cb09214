/*
 * Keeps the area screen's selection and turns touches into an attack or an unlock window.
 * selectLevel() stores the name and its index together in GameData, and areaTouch() and
 * unlockArea() then work on that index. Once attackAccepted is set, all three return early, so the
 * selection handed to the battle stays as it was.
 */
#include "game/mvc/model/AreaModel.h"

#include "engine/display/DisplayObjectContainer.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

AreaModel::AreaModel() { Game::currentView = Game::AREA_VIEW; }

void AreaModel::init() { loadAssets(Assets::AREA_COMPLETE, &Assets::loadAreaAssets); }

void AreaModel::selectLevel(const std::string& levelName) {
  if (attackAccepted) return;
  for (std::size_t i = 0; i < GameData::levelNames.size(); ++i)
    if (GameData::levelNames[i] == levelName) {
      GameData::selectedLevel = levelName;
      GameData::selectedLevelIdx = static_cast<std::int32_t>(i);
      return;
    }
}

void AreaModel::areaTouch(const engine::Touch* touch) {
  if (attackAccepted) return;
  std::string name = GameData::selectedLevel;
  if (touch) {
    engine::DisplayObject* target = touch->target();
    name = target && target->parent() ? target->parent()->name() : std::string{};
  }
  if (name != GameData::selectedLevel) return;
  // A negative index becomes a huge size_t, so the upper bound check below refuses it as well.
  const auto idx = static_cast<std::size_t>(GameData::selectedLevelIdx);
  if (idx >= GameData::levels.size()) return;
  if (GameData::levels[idx].locked) {
    if (touch) MSFX::play(Effects::buttonClick);
    areaViewUnlockState = WindowState::OPEN;
  } else if (MainModel::instance) {
    // Set before attack() runs, so a touch that arrives during that call is already ignored.
    attackAccepted = true;
    MainModel::instance->attack();
  }
  updateView();
}

void AreaModel::closeUnlockArea() {
  areaViewUnlockState = WindowState::CLOSE;
  updateView();
}

bool AreaModel::unlockArea() {
  const auto idx = static_cast<std::size_t>(GameData::selectedLevelIdx);
  // The index is checked against both lists, since the state and the cost of an area are stored
  // separately.
  if (attackAccepted || idx >= GameData::levels.size() || idx >= GameData::levelCosts.size()) return false;
  const std::int32_t cost = GameData::levelCosts[idx];
  if (!GameData::levels[idx].locked || GameData::coins < cost) return false;
  GameData::levels[idx].locked = false;
  GameData::addCoins(-cost);
  GameData::saveToDisk();
  updateView();
  if (MainModel::instance) MainModel::instance->updateView();
  return true;
}

void AreaModel::dispose() {
  stopWaitingForAssets();
  Assets::disposeAreaAssets();
}

}  // namespace quorrin
