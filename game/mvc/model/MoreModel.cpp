/*
 * Chains two asset loads, the second started from the callback of the first, and on disposal stops
 * waiting before it releases both groups.
 */
#include "game/mvc/model/MoreModel.h"

#include "game/main/Assets.h"
#include "game/main/Game.h"

namespace quorrin {

MoreModel::MoreModel() { Game::currentView = Game::MORE_VIEW; }

void MoreModel::init() {
  loadAssets(Assets::MORE_COMPLETE, &Assets::loadMoreAssets,
             [this] { loadAssets(Assets::WELCOME_COMPLETE, &Assets::loadWelcomeAssets); });
}

void MoreModel::dispose() {
  stopWaitingForAssets();
  Assets::disposeMoreAssets();
  Assets::disposeWelcomeAssets(false);
}

}  // namespace quorrin
