// Pictures of the HUD, the hero screen and the pause window over a battle for a person to look at. Skipped
// unless QUORRIN_SCREENS names a folder; under xvfb-run it draws through the real SDL window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/files/PngEncoder.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "game/Quorrin.h"
#include "game/interfaces/WindowState.h"
#include "game/mvc/view/AreaConfirmView.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/PauseView.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;
namespace fs = std::filesystem;

namespace {

// Each ability is at level 1 so that the row shows all of its buttons. A power of 18 lies below
// the highest cost of 30 that BattleHudTest asserts, so the bar is drawn partly filled.
const auto recordForPictures = menutest::savedRecord([] {
  GameData::units = {1, 3, 4, 0};
  for (auto& a : GameData::heroAbilities) a.level = 1;
  GameData::abilityPower = 18;
  GameData::coins = 12500;
});

}  // namespace

TEST(BattleHudPictures, HudAndPauseWindows) {
  const auto run = menutest::PictureRun::fromEnvironment({{1280, 720}, {1920, 1080}});
  if (!run) GTEST_SKIP() << menutest::PictureRun::SKIP;
  const auto& [folder, window, sizes] = *run;
  for (auto [w, hgt] : sizes) {
    BattleHarness h(w, hgt, recordForPictures, window);
    // The cast gives null on a headless backend. The SDL one is told to keep its frames before
    // anything is drawn for a picture.
    if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(h.engine->backend())) sdl->setKeepFrames(true);
    ASSERT_TRUE(h.enterBattle());
    ASSERT_TRUE(h.waitForScene());
    auto* m = BattleHarness::model();
    ASSERT_TRUE(h.runUntil(
        [m] { return !m->unitsMoving && m->heroTurn && BattleHarness::view()->loading < 0; }, 2000));
    h.frames(60);
    GameUIView& ui = *BattleHarness::view()->ui;
    h.writePicture(folder, std::string("hud-") + "player-turn");

    // Rage cast: its cover runs a few steps down.
    ui.castingAbilityIndex = 0;
    // updateView() acts on the state it finds, so OPEN and CLOSE each need a call of their own;
    // setting both first would lose the OPEN.
    m->abilityCastState = WindowState::OPEN;
    m->updateView();
    m->enableCooldown = true;
    m->abilityCastState = WindowState::CLOSE;
    m->updateView();
    for (int i = 0; i < 7; ++i) {
      m->updateCooldown = true;
      m->updateView();
    }
    m->showForwardButton = true;
    m->updateView();
    h.frames(40);
    h.writePicture(folder, std::string("hud-") + "cooldown");

    m->showLevelUp = true;
    m->showUpgradeBtn = m->upgradeBtnGlowing = m->upgradeBtnGlow = true;
    m->updateView();
    // 50 frames are about 0.83 s at 60 a second, inside the banner's held stretch (0.55 to 1.75
    // s). The 150 frames after the picture carry it past its end at 2.05 s, so it is not in the
    // next pictures.
    h.frames(50);
    h.writePicture(folder, std::string("hud-") + "level-up");
    h.frames(150);

    // The hero screen over the paused battle, with a point to spend.
    GameData::hero.points = 1;
    h.tap(*ui.upgradeButton());
    auto* hero = dynamic_cast<HeroView*>(ui.view());
    ASSERT_NE(hero, nullptr);
    // The view exists before its content does: the back button stays null until the screen is
    // built.
    ASSERT_TRUE(h.runUntil([hero] { return hero->backButton() != nullptr; }, 600));
    h.frames(30);
    h.writePicture(folder, std::string("hud-") + "hero-screen");
    h.tap(*hero->plusButton(1), 30);
    h.writePicture(folder, std::string("hud-") + "hero-screen-window");
    // The first press closes the small window and the second the hero screen. The frames between
    // let the fade end, as a press during a closing is ignored.
    h.backKey();
    h.frames(30);
    h.backKey();
    h.frames(30);
    // With a window still held, the next back key would close that one instead of opening the
    // pause window.
    ASSERT_EQ(ui.view(), nullptr);

    h.backKey();
    h.frames(30);
    h.writePicture(folder, std::string("hud-") + "pause");
    auto* pause = dynamic_cast<PauseView*>(ui.view());
    ASSERT_NE(pause, nullptr);
    h.tap(*pause->restartButton(), 20);
    h.writePicture(folder, std::string("hud-") + "restart");
    h.backKey();
    h.frames(20);
    h.tap(*pause->stopButton(), 20);
    h.writePicture(folder, std::string("hud-") + "leave");
  }
}
