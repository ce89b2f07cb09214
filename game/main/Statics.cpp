/*
 * Puts the game's static state back by calling each owner's own reset or by clearing its hooks
 * directly. The work is grouped into assets and sound, services, and screens, and Statics::reset()
 * runs the groups in a fixed order. Afterwards the state builders are empty, so the menu and
 * battle must be registered again before a real state can be built.
 */
#include "game/main/Statics.h"

#include "engine/display/DisplayObject.h"

#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/googleapi/gameservices/GameIds.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/BattleState.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/MainView.h"
#include "game/settings/ServicesSettings.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/FileLogger.h"

namespace quorrin {

namespace {

// The groups first: their loaders may still be decoding sounds and pictures.
void resetAssetsAndSound() {
  Assets::resetAll();
  Effects::reset();
  Music::dispose();
  MSFX::reset();
  MBG::reset();
}

void resetServices() {
  GoogleServices::shutdown();
  GameIds::clear();
  Advertising::traceWriter = nullptr;
  Advertising::logLevel = 0;
  Advertising::defaultBannerRefresh = 30;
  Advertising::isKindleStore = false;
  Advertising::isAndroid = false;
  Advertising::isIOS = false;
  Advertising::setTimeout(30);
  Advertising::setTestMode(false);
  ServicesSettings::resetCurrent();
}

void resetScreens() {
  Game::resetStatics();
  // Game::resetStatics() does not touch these three hooks. Without a builder, Game::switchState()
  // falls back to an empty view.
  Game::buildMainState = nullptr;
  Game::buildGameState = nullptr;
  Game::makeComingSoonView = nullptr;
  MainView::clearSubViewMakers();
  MainView::loadHeroAssets = false;
  HeroView::closeOverBattle = nullptr;
  HeroView::hideBattleLoadingCircle = nullptr;
  HeroView::openShopOverBattle = nullptr;
  BuyView::closeOverBattle = nullptr;
  BuyView::hideBattleLoadingCircle = nullptr;
  Quorrin::setStageSize(Quorrin::DESIGN_W, Quorrin::DESIGN_H);
  // Also clears two of the BuyView hooks above; setting them to null twice does no harm.
  resetBattleStatics();
}

}  // namespace

void Statics::reset() {
  engine::DisplayObject::setLogSink(nullptr);
  engine::DisplayObject::resetRefusalLog();
  resetAssetsAndSound();
  resetServices();
  resetScreens();
  GameData::reset();
  // The logger goes last, so whatever the earlier steps log still reaches it before its own reset.
  FileLogger::reset();
}

}  // namespace quorrin
