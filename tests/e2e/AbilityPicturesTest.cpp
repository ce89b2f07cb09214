// Pictures of the battle windows for a person to look at: the area-complete window after a victory,
// its share picture, the ability power window and the barrage's target. Skipped unless QUORRIN_SCREENS
// names a folder; under xvfb-run it draws through the real SDL window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/files/DisplayCapture.h"
#include "engine/files/PngEncoder.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "game/Quorrin.h"
#include "game/generic/GameData.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/view/AbilityCastView.h"
#include "game/mvc/view/AbilityPowerView.h"
#include "game/mvc/view/AreaCompleteView.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/ProjectileView.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;

TEST(AbilityPictures, WindowsOverABattle) {
  const auto run = menutest::PictureRun::fromEnvironment({{1280, 720}}, {{1280, 720}, {1920, 1080}});
  if (!run) GTEST_SKIP() << menutest::PictureRun::SKIP;
  const auto& [folder, window, sizes] = *run;
  for (auto [w, hgt] : sizes) {
    BattleHarness h(w, hgt, {}, window);
    if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(h.engine->backend())) sdl->setKeepFrames(true);
    ASSERT_TRUE(h.enterBattle());
    ASSERT_TRUE(h.waitForScene());
    auto* m = BattleHarness::model();
    ASSERT_TRUE(h.runUntil([m] { return !m->unitsMoving && m->heroTurn && m->enableAbilities; }, 3000));
    h.frames(30);
    auto* view = BattleHarness::view();
    view->ui->disposeView();
    auto model = view->model;
    auto controller = std::make_shared<GameController>(model);

    // The barrage's target.
    for (auto& ability : GameData::heroAbilities) ability.level = 1;
    int arrows = 0;
    for (std::size_t i = 0; i < GameData::heroAbilities.size(); ++i)
      if (GameData::heroAbilities[i].name == "ARROW BARRAGE") arrows = static_cast<int>(i);
    auto cast = std::make_shared<AbilityCastView>(arrows, controller, model);
    view->UILayer->addChild(cast);
    h.frames(30);
    h.tapAt({w * 0.7, hgt * 0.5});
    h.frames(5);
    h.writePicture(folder, "ability-target");
    h.tap(*cast->acceptButton());
    cast->removeFromParent();
    // The volley comes down from far above: shown as it reaches the target's height.
    h.frames(62);
    h.writePicture(folder, "barrage-volley");
    ASSERT_TRUE(h.runUntil([m] { return !m->usingAbility && m->heroTurn && !m->sleepingCheck; }, 3000));

    // The ability power window, with too few coins for the amount.
    GameData::coins = 150;
    model->setGamePaused(true);
    auto power = std::make_shared<AbilityPowerView>(controller, model);
    view->UILayer->addChild(power);
    h.frames(20);
    for (int i = 0; i < 12; ++i) h.tap(*power->upArrow());
    h.frames(10);
    h.writePicture(folder, "ability-power");
    h.tap(*power->getCoinsButton());
    ASSERT_TRUE(h.runUntil([&] { return power->shop() && power->shop()->drawn(); }, 600));
    h.frames(40);
    h.writePicture(folder, "ability-power-shop");
    power->removeFromParent();

    // A victory with fireworks, and its share picture.
    model->totalBattlesWon = 20;
    model->demonsKilled = 87;
    model->coinsLooted = 1240;
    model->areaCompleted = true;
    auto complete = std::make_shared<AreaCompleteView>(controller, model);
    view->UILayer->addChild(complete);
    h.frames(90);
    h.writePicture(folder, "area-complete-victory");
    auto picture = complete->buildSharePicture();
    const auto& bg = picture->getChildAt(0);
    engine::Bitmap share = engine::DisplayCapture::draw(*picture, static_cast<int>(bg->width()),
                                                        static_cast<int>(bg->height()), {}, 0, 1.0);
    engine::PngEncoder::writeFile(share, std::string(folder) + "/" + std::to_string(w) + "x" +
                                             std::to_string(hgt) + "-share-picture.png");
  }
}
