// Pictures of the menu screens for a person to look at. Skipped unless QUORRIN_SCREENS names a folder to
// write them to. With a display (run it under xvfb-run) it draws through the real SDL window, otherwise
// through the headless back end; see tools/screens/menu-screens.sh.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/files/PngEncoder.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/AttributeUpgradeView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/UnlockAreaView.h"
#include "tests/game/MenuHarness.h"

using namespace quorrin;
using menutest::MenuHarness;

namespace {
// Draws one more frame first, so that whatever the test has just changed is in the picture. A
// failed read ends only this helper: the test goes on to its next picture.
void shoot(MenuHarness& h, const std::string& folder, const std::string& name) {
  h.frames(1);
  engine::Bitmap picture;
  ASSERT_TRUE(h.engine->backend()->readPixels(picture)) << name;
  const std::string size = std::to_string(Quorrin::stageFullW) + "x" + std::to_string(Quorrin::stageFullH);
  engine::PngEncoder::writeFile(picture, folder + "/" + size + "-" + name + ".png");
}
}  // namespace

TEST(MenuScreens, Pictures) {
  const auto run = menutest::PictureRun::fromEnvironment({{1280, 720}, {1920, 1080}},
                                                         {{720, 480}, {1280, 720}, {1920, 1080}, {800, 480}});
  // The skip returns from the test, so `*run` below is reached only when there is a value.
  if (!run) GTEST_SKIP() << menutest::PictureRun::SKIP;
  const auto& [folder, window, sizes] = *run;
  for (auto [w, hgt] : sizes) {
    MenuHarness h(w, hgt, {}, window);
    // The cast gives null on any other back end, which then goes without this setting.
    if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(h.engine->backend())) sdl->setKeepFrames(true);
    ASSERT_TRUE(h.bootToWelcome());
    shoot(h, folder, "welcome");
    h.tap(*h.menu()->playButton());
    ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
    // Written past the screens, so both models have to be told to refresh before the picture.
    GameData::coins = 2500;
    GameData::hero.points = 2;
    MainModel::instance->updateView();
    auto* hero = dynamic_cast<HeroView*>(h.menu()->subView().get());
    hero->model()->updateView();
    shoot(h, folder, "hero");

    h.tap(*hero->plusButton(1), 20);
    shoot(h, folder, "hero-spend");
    h.tap(*hero->window()->cancelButton(), 20);
    // With no points left the same plus button opens the buy form instead of the spend form.
    GameData::hero.points = 0;
    h.tap(*hero->plusButton(0), 20);
    for (int i = 0; i < 7; ++i) h.tap(*hero->window()->upArrow(), 1);
    shoot(h, folder, "hero-buy");
    // At 500 a point, the tap from 998 to 999 makes 999 * 500 = 499,500.
    hero->window()->pointsAmount = 998;  // the widest cost, 499,500
    h.tap(*hero->window()->upArrow(), 1);
    shoot(h, folder, "hero-buy-999");
    h.tap(*hero->window()->cancelButton(), 20);

    h.tap(*h.menu()->tab(MainView::AREA_TAB));
    ASSERT_TRUE(h.waitForScreen(Game::AREA_VIEW));
    shoot(h, folder, "area");
    auto* area = dynamic_cast<AreaView*>(h.menu()->subView().get());
    // Leftwards by 0.4 of the stage width, so the drag grows with the picture size; the frames
    // after it let the film come to rest.
    h.drag(MenuHarness::centreOf(*area->levelSprites()[0]), -Quorrin::stageFullW * 0.4, 8);
    h.frames(120);
    shoot(h, folder, "area-woods");
    h.tap(*area->attackButton(), 20);
    shoot(h, folder, "unlock");
    h.tap(*area->unlockWindow()->cancelButton(), 20);
    // "Woods" costs 2,000: the 2,500 set earlier covered it, 100 does not. The window is opened
    // again to show that.
    GameData::coins = 100;
    h.tap(*area->attackButton(), 20);
    shoot(h, folder, "unlock-short");
    // The first back key closes the unlock window, and only the second, once that is gone, brings
    // up the quit window.
    h.backKey();
    h.frames(20);
    h.backKey();
    h.frames(20);
    shoot(h, folder, "quit");
  }
}
