/*
 * Window methods write a state string into the model and then call updateView(), so the view
 * learns of a change from fields. One-shot flags such as restartLevel and returnToMenu are set
 * before that call, so a single update carries both the closing and what follows from it. The
 * pause, hero and ability power windows also go through setGamePaused().
 */
#include <algorithm>

#include "game/generic/GameData.h"
#include "game/mvc/model/GameModel.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

// The battle's windows, its sound switches and the ability power window's purse: each sets the state
// the hosting view follows.

void GameModel::openPause() {
  pauseState = WindowState::OPEN;
  setGamePaused(true);
  updateView();
}

void GameModel::closePause() {
  pauseState = WindowState::CLOSE;
  setGamePaused(false);
  updateView();
}

void GameModel::openRestartWindow() {
  restartState = WindowState::OPEN;
  updateView();
}

void GameModel::closeRestartWindow(bool restart) {
  restartState = WindowState::CLOSE;
  // Declining only closes the window: no flag is raised and nothing is saved.
  if (restart) {
    restartLevel = true;
    GameData::saveToDisk();
  }
  updateView();
}

void GameModel::openLeaveAreaWindow() {
  leaveAreaState = WindowState::OPEN;
  updateView();
}

void GameModel::closeLeaveAreaWindow(bool gotoMain) {
  leaveAreaState = WindowState::CLOSE;
  if (gotoMain) {
    returnToMenu = true;
    GameData::saveToDisk();
  }
  updateView();
}

// Either answer leaves the finished area, so one of the two flags is raised every time.
void GameModel::closeAreaCompleteWindow(bool gotoMain) {
  areaCompleteState = WindowState::CLOSE;
  if (gotoMain) {
    returnToMenu = true;
  } else {
    restartLevel = true;
  }
  updateView();
}

void GameModel::closeAbilityPowerWindow() {
  abilityPowerState = WindowState::CLOSE;
  setGamePaused(false);
  updateView();
}

void GameModel::openBuyView() {
  buyViewState = WindowState::OPEN;
  updateView();
}

void GameModel::closeBuyView() {
  buyViewState = WindowState::CLOSE;
  updateView();
}

void GameModel::openHeroView() {
  heroViewState = WindowState::OPEN;
  setGamePaused(true);
  updateView();
}

void GameModel::closeHeroView() {
  heroViewState = WindowState::CLOSE;
  // Unspent points keep the button as it was.
  if (GameData::hero.points == 0) showUpgradeBtn = false;
  setGamePaused(false);
  updateView();
}

void GameModel::backKeyPushed() {
  goBack = true;
  updateView();
}

void GameModel::toggleMusic() {
  // The result is negated: true from toggleMute() stores music as off.
  GameData::music = !MBG::toggleMute();
  updateView();
}

void GameModel::toggleEffects() {
  GameData::effects = !MSFX::toggleMute();
  updateView();
}

void GameModel::addPower(std::int32_t amount) {
  // Changes memory only, whereas castAbility saves after spending.
  GameData::abilityPower = Numbers::saturatingAdd(GameData::abilityPower, amount);
  updateView();
}

void GameModel::removeCoins(std::int32_t amount) {
  // The floor keeps the purse from going negative: 30 coins less 50 gives -20, stored as 0.
  GameData::coins = std::max(0, Numbers::saturatingAdd(GameData::coins, -amount));
  GameData::saveToDisk();
}

}  // namespace quorrin
