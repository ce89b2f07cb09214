// Pictures of the battle for a person to look at: the first battle area of each area, with the army
// marching in and standing. Skipped unless QUORRIN_SCREENS names a folder to write them to. With a
// display (run it under xvfb-run) it draws through the real SDL window, otherwise headless.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/files/PngEncoder.h"
#include "engine/input/TouchProcessor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "game/Quorrin.h"
#include "game/control/Camera.h"
#include "game/generic/Pool.h"
#include "game/generic/Trajectory.h"
#include "game/mvc/controller/UnitController.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AimView.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/AimGesture.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::AimGesture;
using battletest::BattleHarness;
namespace fs = std::filesystem;

namespace {

// The second level is unlocked for the rounds in the woods; enterBattle(true) has to select it and
// attack there.
const auto recordForPictures = menutest::savedRecord([] {
  GameData::units = {1, 3, 4, 5};
  GameData::levels[1].locked = false;
});

}  // namespace

TEST(BattlePictures, FirstBattleOfEachArea) {
  const auto run =
      menutest::PictureRun::fromEnvironment({{1280, 720}}, {{720, 480}, {1280, 720}, {1920, 1080}});
  if (!run) GTEST_SKIP() << menutest::PictureRun::SKIP;
  const auto& [folder, window, sizes] = *run;
  for (auto [w, hgt] : sizes) {
    for (bool woods : {false, true}) {
      BattleHarness h(w, hgt, recordForPictures, window);
      if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(h.engine->backend())) sdl->setKeepFrames(true);
      ASSERT_TRUE(h.enterBattle(woods));
      ASSERT_TRUE(h.waitForScene());
      const std::string area = woods ? "woods" : "grassland";
      h.frames(60);
      h.writePicture(folder, "battle-" + area + "-march");
      auto* m = BattleHarness::model();
      ASSERT_TRUE(h.runUntil([m] { return !m->unitsMoving; }, 1500));
      h.frames(90);
      h.writePicture(folder, "battle-" + area + "-standing");

      // The hero draws back and shoots; the camera takes up the shot.
      auto* hero = m->friendlyUnits[0];
      AimGesture drag(h, engine::TouchProcessor::MOUSE_ID, *hero);
      drag.press(30);
      const double reach = 110 * Quorrin::scaleFactor.x;
      drag.dragTo({drag.grab().x - reach, drag.grab().y + reach * 0.45}, 10, 2);
      h.frames(20);
      drag.release(0);
      h.runUntil([m] { return !m->projectiles.empty(); }, 120);
      h.frames(45);
      h.writePicture(folder, "battle-" + area + "-shot");

      // Zoomed in all the way with the wheel.
      h.runUntil([m] { return m->heroTurn && !m->sleepingCheck; }, 1200);
      h.frames(90);
      for (int notch = 0; notch < 14; ++notch) {
        h.engine->touches().enqueueWheel(Quorrin::stageFullW * 0.5, Quorrin::stageFullH * 0.4, 1);
        h.frames(1);
      }
      h.frames(60);
      h.writePicture(folder, "battle-" + area + "-zoomed");
    }
  }
}

TEST(BattlePictures, AimShotKegBlastAndHealthBar) {
  const auto run = menutest::PictureRun::fromEnvironment({{1280, 720}});
  if (!run) GTEST_SKIP() << menutest::PictureRun::SKIP;
  const auto& [folder, window, sizes] = *run;
  BattleHarness h(1280, 720, recordForPictures, window);
  if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(h.engine->backend())) sdl->setKeepFrames(true);
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  auto* m = BattleHarness::model();
  ASSERT_TRUE(h.runUntil([m] { return !m->unitsMoving && m->heroTurn; }, 1500));
  h.frames(60);
  UnitView* hero = m->friendlyUnits[0];
  BlockView* target = m->blocks[m->blocks.size() / 2];
  Trajectory solver(GameModel::gravity.y);
  solver.calculateVelocityAndAngle({hero->x() / 30, (hero->y() - 40) / 30}, {target->x() / 30, target->y() / 30},
                                   50, std::numbers::pi / 4);
  AimGesture drag(h, 1, *hero);
  drag.press(40);
  // A real window's own pointer events can end an injected touch; then the aim is set on the unit
  // directly, as the drag would have set it.
  const bool touched = hero->aimView() != nullptr;
  if (!touched) {
    hero->model()->animate("readyAim");
    hero->model()->showAim();
    h.frames(40);
  }
  ASSERT_NE(hero->aimView(), nullptr);
  AimView* aim = hero->aimView();
  const double length = solver.getVelocity() / 50 * hero->controller()->maxDistance;
  if (touched) {
    drag.dragTo(AimGesture::pullFor(*aim, solver.getAngle(), length), 8);
  } else {
    const engine::Point orb = aim->getUnitOrbPosition();
    const engine::Point handle{orb.x - length * std::cos(solver.getAngle()),
                               orb.y - length * std::sin(solver.getAngle())};
    for (int i = 1; i <= 8; ++i) {
      hero->model()->playerOrbPos = {orb.x + (handle.x - orb.x) * i / 8, orb.y + (handle.y - orb.y) * i / 8};
      hero->model()->validShot = true;
      hero->model()->movingPartRotation = solver.getAngle();
      h.frames(1);
    }
  }
  h.frames(10);
  h.writePicture(folder, "combat-aim");
  if (touched) {
    drag.release(0);
  } else {
    hero->model()->shoot({solver.getVelocity() * std::cos(solver.getAngle()),
                          solver.getVelocity() * std::sin(solver.getAngle())});
    hero->model()->hideAim();
    hero->deselectUnit();
  }
  h.frames(25);
  h.writePicture(folder, "combat-shot-in-flight");
  h.runUntil([m] { return !m->heroTurn; }, 1500);
  h.frames(30);

  // A keg set into the middle of the fort, then lit.
  ASSERT_FALSE(m->blocks.empty());
  BlockView* middle = m->blocks[m->blocks.size() / 2];
  b2Vec2 at = middle->body()->GetPosition();
  auto* keg = Pool::instance->takeBlock("GUNPOWDER");
  ASSERT_NE(keg, nullptr);
  keg->init(0, 0);
  GameModel::world->setTransform(GameModel::world->handleOf(keg->body()), b2Vec2(at.x, at.y - 1.5f), 0);
  keg->setPosition(at.x * 30, (at.y - 1.5) * 30);
  m->blocks.push_back(keg);
  BattleHarness::view()->blocksLayer->addChild(keg->sharedSelf());
  BattleHarness::view()->camera->moveTo(keg->x(), keg->y());
  h.frames(30);
  keg->demolish();
  h.frames(12);
  h.writePicture(folder, "combat-keg-blast");

  UnitView* enemy = nullptr;
  for (auto* e : m->enemyUnits)
    if (e->alive()) enemy = e;
  ASSERT_NE(enemy, nullptr);
  h.frames(60);
  // 15 of 100: the bar stays up with its red part
  enemy->doDamage({.squaredSpeed = 900, .projectileLevel = 1});
  h.frames(18);
  h.writePicture(folder, "combat-health-bar-and-damage");
}
