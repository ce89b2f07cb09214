#include "game/mvc/model/MoreModel.h"

#include "game/main/Assets.h"
#include "game/main/Game.h"

namespace quorrin {

MoreModel::MoreModel() { Game::currentView = Game::MORE_VIEW; }

MoreModel::~MoreModel() { stopWaiting(); }

void MoreModel::stopWaiting() {
  if (waitingForAssets_ && Game::instance && Game::instance->assets)
    Game::instance->assets->removeEventListenersOf(this);
  waitingForAssets_ = false;
}

void MoreModel::init() {
  if (!Game::instance || !Game::instance->assets) return;
  Assets& assets = *Game::instance->assets;
  waitingForAssets_ = true;
  assets.addEventListener(
      Assets::MORE_COMPLETE,
      [this](engine::Event&) {
        Assets& a = *Game::instance->assets;
        a.removeEventListenersOf(this, Assets::MORE_COMPLETE);
        a.addEventListener(
            Assets::WELCOME_COMPLETE,
            [this](engine::Event&) {
              stopWaiting();
              assetsLoaded = true;
              updateView();
            },
            this);
        a.loadWelcomeAssets();
      },
      this);
  assets.loadMoreAssets();
}

void MoreModel::dispose() {
  stopWaiting();
  Assets::disposeMoreAssets();
  Assets::disposeWelcomeAssets(false);
}

}  // namespace quorrin
