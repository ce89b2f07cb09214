#pragma once

// The real game booted headless and driven from the menu into a battle of the chosen area.

#include <functional>
#include <string>

#include "game/mvc/BattleState.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/GameView.h"
#include "tests/game/MenuHarness.h"

namespace battletest {

namespace fs = std::filesystem;
using menutest::MenuHarness;

class BattleHarness : public MenuHarness {
public:
  explicit BattleHarness(int width = 720, int height = 480, std::function<void(const fs::path&)> prepare = {},
                         bool window = false)
      : MenuHarness(width, height, std::move(prepare), window) {
    quorrin::registerBattleState();
  }

  static quorrin::GameModel* model() { return quorrin::GameModel::instance; }
  static quorrin::GameView* view() { return quorrin::GameView::instance; }

  // When set before enterBattle, the game believes it draws on a GPU: the pools build real emitters.
  bool gpu = false;

  // From start-up to the attack of the area shown first ("GrassLand"), or the next one when `woods`.
  bool enterBattle(bool woods = false) {
    if (!bootToHero()) return false;
    if (gpu) quorrin::Game::instance->usingGPU = true;
    tap(*menu()->tab(quorrin::MainView::AREA_TAB), 0);
    if (!waitForScreen(quorrin::Game::AREA_VIEW)) return false;
    auto* area = dynamic_cast<quorrin::AreaView*>(menu()->subView().get());
    if (!area) return false;
    if (woods) {
      // The film moves by screen pixels: a drag of the same share of the screen on every size.
      // As the mouse, so that a real window's pointer is not taken for a second finger.
      const engine::Point from = centreOf(*area->levelSprites()[0]->getChildByName("cover"));
      const double dx = -300 * quorrin::Quorrin::scaleFactor.x;
      touch(engine::TouchProcessor::MOUSE_ID, "began", from);
      frames(1);
      for (int i = 1; i <= 6; ++i) {
        touch(engine::TouchProcessor::MOUSE_ID, "moved", {from.x + dx * i / 6, from.y});
        frames(1);
      }
      touch(engine::TouchProcessor::MOUSE_ID, "ended", {from.x + dx, from.y});
      frames(1);
      frames(180);
      if (quorrin::GameData::selectedLevel != "Woods") return false;
    }
    tap(*area->attackButton());
    return runUntil([] { return quorrin::Game::currentState == quorrin::Game::GAME_STATE && view() != nullptr; },
                    600);
  }

  // Until the battle scene is built (the assets loaded and the set-up run).
  bool waitForScene() {
    return runUntil([] { return view() && view()->camera != nullptr; }, 1200);
  }
};

}  // namespace battletest
