// A settled battle draws its still layers from one picture: the frame shows what a full drawing of the
// same moment would, pixel for pixel; the picture is kept while only the units move, and let go when
// the battle is left.

#include <gtest/gtest.h>

#include "engine/display/Stage.h"
#include "engine/display/StillBackdrop.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderBackend.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;

namespace {

engine::Bitmap lastFrame(BattleHarness& h) {
  engine::Bitmap pixels;
  EXPECT_TRUE(h.engine->backend()->readPixels(pixels));
  return pixels;
}

// The moment just shown, drawn again in full.
engine::Bitmap fullDrawing(BattleHarness& h) {
  engine::Painter& painter = *h.engine->painter();
  painter.beginFrame(h.engine->stage().color());
  h.engine->stage().renderWithState(painter);
  painter.endFrame();
  return lastFrame(h);
}

int differingPixels(const engine::Bitmap& a, const engine::Bitmap& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

}  // namespace

TEST(StillBattle, ASettledBattleIsDrawnFromThePictureAsAFullDrawingWouldBe) {
  for (bool woods : {false, true}) {
    SCOPED_TRACE(woods ? "Woods" : "GrassLand");
    BattleHarness h(720, 480, menutest::savedRecord([] {
                      GameData::units = {3, 2};
                      GameData::levels[1].locked = false;
                    }));
    ASSERT_TRUE(h.enterBattle(woods));
    ASSERT_TRUE(h.waitForScene());
    ASSERT_TRUE(h.runUntil([] { return !BattleHarness::model()->unitsMoving && BattleHarness::model()->heroTurn; },
                           3000));
    h.frames(240);  // the glide to the hero ends, the fort sleeps
    engine::StillBackdrop* backdrop = h.engine->stillBackdrop();
    ASSERT_NE(backdrop, nullptr);
    const auto made = backdrop->picturesMade();
    for (int i = 0; i < 3; ++i) {
      h.frames(20);
      ASSERT_TRUE(backdrop->lastFrameFromPicture()) << "frame " << i;
      const engine::Bitmap shown = lastFrame(h);
      EXPECT_EQ(differingPixels(shown, fullDrawing(h)), 0) << "frame " << i;
    }
    // The armatures breathe on, the picture stays.
    EXPECT_EQ(backdrop->picturesMade(), made);
  }
}

TEST(StillBattle, LeavingTheBattleLetsThePictureGo) {
  BattleHarness h(720, 480);
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  ASSERT_NE(h.engine->stillBackdrop(), nullptr);
  BattleHarness::view()->tweenOutView();
  EXPECT_EQ(h.engine->stillBackdrop(), nullptr);
}
