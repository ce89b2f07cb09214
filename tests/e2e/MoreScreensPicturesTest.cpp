// Pictures of the abilities, units, shop and more screens and their windows, for a person to look at.
// Skipped unless QUORRIN_SCREENS names a folder to write them to. With a display (run it under xvfb-run)
// it draws through the real SDL window, otherwise through the headless back end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/files/PngEncoder.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "game/Quorrin.h"
#include "game/generic/GoogleServices.h"
#include "game/mvc/view/AbilityUpgradeView.h"
#include "game/mvc/view/CreditsView.h"
#include "game/mvc/view/PurchaseCompleteView.h"
#include "game/mvc/view/SoldierRecruitView.h"
#include "tests/game/MoreScreensKit.h"

using namespace quorrin;
using menutest::MenuHarness;
using screenstest::Screens;

namespace {
// Runs one frame first, so that a change made just before the call is drawn when the pixels are
// read. The assertion leaves only this helper: a failed read fails the test, yet the caller
// carries on with its next step.
void shoot(Screens& s, const std::string& folder, const std::string& name) {
  s.h.frames(1);
  engine::Bitmap picture;
  ASSERT_TRUE(s.h.engine->backend()->readPixels(picture)) << name;
  // The stage size leads the file name, so runs at different sizes do not overwrite each other: a
  // 1280 by 720 stage writes "shop" as 1280x720-shop.png.
  const std::string size = std::to_string(Quorrin::stageFullW) + "x" + std::to_string(Quorrin::stageFullH);
  engine::PngEncoder::writeFile(picture, folder + "/" + size + "-" + name + ".png");
}
}  // namespace

TEST(MoreScreensPictures, EachScreenAndWindow) {
  const auto run = menutest::PictureRun::fromEnvironment({{1280, 720}},
                                                         {{720, 480}, {1280, 720}, {1920, 1080}, {800, 480}});
  if (!run) GTEST_SKIP() << menutest::PictureRun::SKIP;
  // These names refer into *run, so run has to outlive the loop.
  const auto& [folder, window, sizes] = *run;
  for (auto [w, hgt] : sizes) {
    Screens s(w, hgt, {}, window);
    if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(s.h.engine->backend())) sdl->setKeepFrames(true);
    ASSERT_TRUE(s.boot());
    // 1200 coins lie below the cost of 2000 given to the first two abilities; the 6000 set further
    // down covers it.
    GameData::coins = 1200;
    GameData::heroAbilities[0].level = 3;
    GameData::heroAbilities[0].cost = 2000;
    GameData::heroAbilities[1].level = 1;
    GameData::heroAbilities[1].cost = 2000;
    GameData::units = {3, 1, 0, 0};
    // The fields above are plain statics, so each change of coins in this test is followed by
    // updateView before the next window opens.
    MainModel::instance->updateView();

    s.h.tap(*s.h.menu()->tab(MainView::ABILITIES_TAB));
    ASSERT_TRUE(s.h.waitForScreen(Game::ABILITIES_VIEW));
    auto* abilities = Screens::current<AbilitiesView>();
    ASSERT_NE(abilities, nullptr);
    shoot(s, folder, "abilities");
    // The finger stays down while the next picture is taken, which catches the pressed look.
    // Lifting it on the same button completes the tap, and 20 frames give the window time to open.
    const int touch = s.h.pressTouch(*abilities->abilityButton(2));
    shoot(s, folder, "abilities-pressed");
    s.h.releaseTouch(touch, *abilities->abilityButton(2));
    s.h.frames(20);
    shoot(s, folder, "abilities-window-short");
    s.tapAndSettle(*abilities->window()->cancelButton());
    GameData::coins = 6000;
    MainModel::instance->updateView();
    s.tapAndSettle(*abilities->abilityButton(1));
    shoot(s, folder, "abilities-window-upgrade");
    s.tapAndSettle(*abilities->window()->cancelButton());
    s.tapAndSettle(*abilities->abilityButton(3));
    shoot(s, folder, "abilities-window-learn");
    s.tapAndSettle(*abilities->window()->cancelButton());

    s.h.tap(*s.h.menu()->tab(MainView::UNITS_TAB));
    ASSERT_TRUE(s.h.waitForScreen(Game::UNITS_VIEW));
    auto* units = Screens::current<UnitsView>();
    ASSERT_NE(units, nullptr);
    shoot(s, folder, "units");
    s.tapAndSettle(*units->slotButton(2));
    shoot(s, folder, "units-window-recruit");
    s.tapAndSettle(*units->window()->cancelButton());
    GameData::coins = 700;
    MainModel::instance->updateView();
    s.tapAndSettle(*units->slotButton(0));
    shoot(s, folder, "units-window-short");
    s.tapAndSettle(*units->window()->cancelButton());

    s.h.tap(*s.h.menu()->coinsButton());
    ASSERT_TRUE(s.h.waitForScreen(Game::BUY_VIEW));
    auto* shop = Screens::current<BuyView>();
    ASSERT_NE(shop, nullptr);
    // Sent by hand before the picture, so the shop is drawn as it looks once a reward video has
    // been announced.
    if (GoogleServices::instance)
      GoogleServices::instance->dispatchEventWith(GoogleServices::VIDEO_REWARD_AVAILABLE, false, true);
    shoot(s, folder, "shop");
    // The distance is a share of the stage height, so every size scrolls alike: at 720 high the
    // finger moves 216 upwards. The 30 frames after it let the list come to rest.
    s.drag(MenuHarness::centreOf(*shop->rowButton(3)), 0, -Quorrin::stageFullH * 0.3, 6);
    s.h.frames(30);
    shoot(s, folder, "shop-scrolled");
    s.tapAndSettle(*shop->rowButton(5));
    ASSERT_NE(shop->window(), nullptr);
    shoot(s, folder, "shop-window-purchased");
    s.tapAndSettle(*shop->window());

    s.h.tap(*s.h.menu()->moreButton());
    ASSERT_TRUE(s.h.waitForScreen(Game::MORE_VIEW));
    auto* more = Screens::current<MoreView>();
    ASSERT_NE(more, nullptr);
    shoot(s, folder, "more");
    Game::instance->signedIn = true;
    // The flag is set directly, so a frame passes for the open screen to take it up.
    s.h.frames(1);
    shoot(s, folder, "more-signed-in");
    s.tapAndSettle(*more->achievementsButton());
    shoot(s, folder, "more-achievements");
    s.h.backKey();
    s.h.frames(20);
    s.h.tap(*more->creditsButton(), 0);
    // At 60 frames a second 300 frames make 5 seconds, 900 more make 20 and the last 660 make 31,
    // as the picture names say. The single frame inside each picture adds next to nothing.
    s.h.frames(300);
    shoot(s, folder, "credits-5s");
    s.h.frames(900);
    shoot(s, folder, "credits-20s");
    s.h.frames(660);
    shoot(s, folder, "credits-31s");
  }
}
