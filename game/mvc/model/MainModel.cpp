/*
 * Turns menu input into fields for the view: a method sets its field and then calls updateView(),
 * so the view acts on it before the method returns. The model also registers itself as the shared
 * instance, and the sound switches are saved before the view hears of them.
 */
#include "game/mvc/model/MainModel.h"

#include "engine/core/Runtime.h"
#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

MainModel* MainModel::instance = nullptr;
bool MainModel::loadHeroAssets = false;

MainModel::MainModel() { instance = this; }

MainModel::~MainModel() {
  // A newer menu model may already hold the pointer, and the older one must not clear it.
  if (instance == this) instance = nullptr;
}

void MainModel::init() {
  if (GameData::welcomeScene) {
    announceAssetsLoaded();
    return;
  }
  // The main group's loading goes on to the hero group.
  loadAssets(Assets::HERO_COMPLETE, &Assets::loadMainAssets);
}

void MainModel::changeView(int view) {
  // Taken while currentView still names the screen being left; HeroModel's constructor, for one,
  // overwrites currentView.
  Game::previousView = Game::currentView;
  closeView = true;
  openView = view;
  updateView();
}

void MainModel::attack() {
  startLevel = true;
  updateView();
}

void MainModel::backKeyPushed() {
  goBack = true;
  updateView();
}

void MainModel::changeFromStartToMain() {
  GameData::welcomeScene = false;
  updateView();
}

void MainModel::toggleMusic() {
  GameData::music = !MBG::toggleMute();
  GameData::saveToDisk();
  updateView();
}

void MainModel::toggleEffects() {
  GameData::effects = !MSFX::toggleMute();
  GameData::saveToDisk();
  updateView();
}

void MainModel::openQuitWindow() {
  quitState = WindowState::OPEN;
  updateView();
}

void MainModel::closeQuitWindow() {
  quitState = WindowState::CLOSE;
  updateView();
}

void MainModel::quitGame() {
  if (auto* runtime = engine::Runtime::current()) runtime->requestExit();
}

void MainModel::dispose() {
  stopWaitingForAssets();
  Assets::disposeMainAssets();
}

}  // namespace quorrin
