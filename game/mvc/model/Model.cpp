/*
 * Carries the wait for an asset group from request to announcement. loadAssets registers a
 * listener owned by this model, and either the event or stopWaitingForAssets, which the destructor
 * also calls, takes it off again.
 */
#include "game/mvc/model/Model.h"

#include "game/main/Assets.h"
#include "game/main/Game.h"

namespace quorrin {

Model::~Model() { stopWaitingForAssets(); }

void Model::updateView() { dispatchEventWith(UPDATE); }

void Model::loadAssets(const char* completeEvent, void (Assets::*load)(), std::function<void()> arrived) {
  if (!Game::instance || !Game::instance->assets) return;
  Assets& assets = *Game::instance->assets;
  waitingForAssets_ = true;
  // The listener goes on before the load starts, so a group that completes inside the call is
  // still heard.
  assets.addEventListener(
      completeEvent,
      [this, completeEvent, arrived = std::move(arrived)](engine::Event&) {
        Game::instance->assets->removeEventListenersOf(this, completeEvent);
        waitingForAssets_ = false;
        if (arrived)
          arrived();
        else
          announceAssetsLoaded();
      },
      this);
  (assets.*load)();
}

void Model::announceAssetsLoaded() {
  assetsLoaded = true;
  updateView();
}

void Model::stopWaitingForAssets() {
  if (waitingForAssets_ && Game::instance && Game::instance->assets)
    Game::instance->assets->removeEventListenersOf(this);
  waitingForAssets_ = false;
}

}  // namespace quorrin
