#include "game/mvc/model/GameModel.h"

namespace quorrin {

// The abilities cast from the HUD during the player's turn.

void GameModel::castAbility(int, const engine::Point*) {}

void GameModel::closeAbilityCast() {
  abilityCastState = WindowState::CLOSE;
  updateView();
}

void GameModel::hideGameUI() {
  hideUI = true;
  updateView();
}

}  // namespace quorrin
