// Pictures of the battle for a person to look at: the first battle area of each area, with the army
// marching in and standing. Skipped unless QUORRIN_SCREENS names a folder to write them to. With a
// display (run it under xvfb-run) it draws through the real SDL window, otherwise headless.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/files/PngEncoder.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/input/TouchProcessor.h"
#include "game/Quorrin.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;
namespace fs = std::filesystem;

namespace {

void shoot(BattleHarness& h, const std::string& folder, const std::string& name) {
  h.frames(1);
  engine::Bitmap picture;
  ASSERT_TRUE(h.engine->backend()->readPixels(picture)) << name;
  const std::string size = std::to_string(Quorrin::stageFullW) + "x" + std::to_string(Quorrin::stageFullH);
  engine::PngEncoder::writeFile(picture, folder + "/" + size + "-" + name + ".png");
}

void recordForPictures(const fs::path& home) {
  GameData::reset();
  GameData::useStorage(std::make_shared<engine::LocalStorage>(home));
  GameData::units = {1, 3, 4, 5};
  GameData::levels[1].locked = false;
  ASSERT_TRUE(GameData::saveToDisk());
  GameData::reset();
}

}  // namespace

TEST(BattlePictures, FirstBattleOfEachArea) {
  const char* folder = std::getenv("QUORRIN_SCREENS");
  if (!folder || !*folder) GTEST_SKIP() << "set QUORRIN_SCREENS to a folder to write the pictures";
  const bool window = std::getenv("DISPLAY") != nullptr;
  const char* sizes = std::getenv("QUORRIN_SCREEN_SIZES");
  std::vector<std::pair<int, int>> list{{1280, 720}};
  if (sizes && std::string(sizes) == "all") list = {{720, 480}, {1280, 720}, {1920, 1080}};
  for (auto [w, hgt] : list) {
    for (bool woods : {false, true}) {
      BattleHarness h(w, hgt, recordForPictures, window);
      if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(h.engine->backend())) sdl->setKeepFrames(true);
      ASSERT_TRUE(h.enterBattle(woods));
      ASSERT_TRUE(h.waitForScene());
      const std::string area = woods ? "woods" : "grassland";
      h.frames(60);
      shoot(h, folder, "battle-" + area + "-march");
      auto* m = BattleHarness::model();
      ASSERT_TRUE(h.runUntil([m] { return !m->unitsMoving; }, 1500));
      h.frames(90);
      shoot(h, folder, "battle-" + area + "-standing");

      // The hero draws back and shoots; the camera takes up the shot.
      auto* hero = m->friendlyUnits[0];
      const engine::Point grip = h.centreOf(*hero);
      h.touch(engine::TouchProcessor::MOUSE_ID, "began", grip);
      h.frames(30);
      const double reach = 110 * Quorrin::scaleFactor.x;
      for (int step = 1; step <= 10; ++step) {
        h.touch(engine::TouchProcessor::MOUSE_ID, "moved", {grip.x - reach * step / 10, grip.y + reach * 0.45 * step / 10});
        h.frames(2);
      }
      h.frames(20);
      h.touch(engine::TouchProcessor::MOUSE_ID, "ended", {grip.x - reach, grip.y + reach * 0.45});
      h.runUntil([m] { return !m->projectiles.empty(); }, 120);
      h.frames(45);
      shoot(h, folder, "battle-" + area + "-shot");

      // Zoomed in all the way with the wheel.
      h.runUntil([m] { return m->heroTurn && !m->sleepingCheck; }, 1200);
      h.frames(90);
      for (int notch = 0; notch < 14; ++notch) {
        h.engine->touches().enqueueWheel(Quorrin::stageFullW * 0.5, Quorrin::stageFullH * 0.4, 1);
        h.frames(1);
      }
      h.frames(60);
      shoot(h, folder, "battle-" + area + "-zoomed");
    }
  }
}
