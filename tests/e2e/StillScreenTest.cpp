#include <gtest/gtest.h>

#include "engine/display/DisplayObject.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
#include "game/main/Game.h"
#include "game/mvc/view/MainView.h"
#include "tests/game/MenuHarness.h"

using namespace quorrin;
using menutest::MenuHarness;

namespace {
// Runs the menu until it stops drawing; false if it never does.
bool settles(MenuHarness& h) {
  for (int i = 0; i < 40; ++i) {
    auto drawn = h.engine->framesDrawn();
    h.frames(30);
    if (h.engine->framesDrawn() == drawn) return true;
  }
  return false;
}

engine::Bitmap screen(MenuHarness& h) {
  engine::Bitmap pixels;
  EXPECT_TRUE(h.engine->backend()->readPixels(pixels));
  return pixels;
}
}  // namespace

// A menu where nothing moves is not drawn again, and what stays on screen is what a
// fresh drawing would show; a tap draws at once.
TEST(StillScreen, SettledMenuScreensAreNotRedrawnAndStayRight) {
  MenuHarness h(720, 480);
  ASSERT_TRUE(h.bootToWelcome());
  // The welcome scene's flags wave: it is drawn on.
  auto drawn = h.engine->framesDrawn();
  h.frames(30);
  EXPECT_GT(h.engine->framesDrawn(), drawn + 10);

  h.tap(*h.menu()->playButton());
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  ASSERT_TRUE(settles(h)) << "the hero screen keeps drawing";
  engine::Bitmap kept = screen(h);
  h.engine->requestRedraw();
  h.frames(1);
  EXPECT_TRUE(screen(h) == kept) << "the hero screen changed without a redraw";

  drawn = h.engine->framesDrawn();
  h.tap(*h.menu()->tab(MainView::UNITS_TAB));
  EXPECT_GT(h.engine->framesDrawn(), drawn);
}
