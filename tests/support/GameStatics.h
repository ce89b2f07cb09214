#pragma once

// Puts back every static of the game between tests and benchmark runs, so that each
// boots the game as a fresh process would.

#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/BattleState.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/MainView.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/FileLogger.h"

namespace gamestatics {

inline void resetGameStatics() {
  quorrin::Assets::resetAll();
  quorrin::Effects::reset();
  quorrin::Music::dispose();
  quorrin::MSFX::reset();
  quorrin::MBG::reset();
  quorrin::GoogleServices::shutdown();
  quorrin::GameData::reset();
  quorrin::Game::resetStatics();
  quorrin::Game::buildMainState = nullptr;
  quorrin::Game::buildGameState = nullptr;
  quorrin::Game::makeComingSoonView = nullptr;
  quorrin::MainView::clearSubViewMakers();
  quorrin::MainView::loadHeroAssets = false;
  quorrin::HeroView::closeOverBattle = nullptr;
  quorrin::HeroView::hideBattleLoadingCircle = nullptr;
  quorrin::resetBattleStatics();
  quorrin::FileLogger::reset();
}

}  // namespace gamestatics
