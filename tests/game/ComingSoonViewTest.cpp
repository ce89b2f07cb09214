/*
 * Drives the coming-soon window through a booted menu and checks its life from opening to removal.
 * Each test opens it with a shared helper, then acts by key, touch or a second request and
 * advances frames until the closing has run. Results are read from Game's static instance: its
 * window pointer, its layer's child count and the sounds played.
 */
#include <gtest/gtest.h>

#include "game/mvc/view/ComingSoonView.h"
#include "tests/game/MenuHarness.h"

using namespace quorrin;
using menutest::MenuHarness;

namespace {
// The returned reference is good only while Game still holds the window, so tests stop using it
// before the frames that finish closing.
ComingSoonView& openComingSoon(MenuHarness& h) {
  EXPECT_TRUE(h.bootToHero());
  Game::instance->showComingSoon("ACHIEVEMENTS", "Coming Soon!");
  h.frames(15);
  auto* window = dynamic_cast<ComingSoonView*>(Game::instance->comingSoonView.get());
  EXPECT_NE(window, nullptr);
  return *window;
}
}  // namespace

TEST(ComingSoonView, GameHostsOneAtATime) {
  MenuHarness h;
  ComingSoonView& window = openComingSoon(h);
  Game::instance->showComingSoon("ACHIEVEMENTS", "Coming Soon!");
  EXPECT_EQ(Game::instance->achievementUnlockLayer->numChildren(), 1);
  EXPECT_EQ(Game::instance->comingSoonView.get(), &window);
  EXPECT_EQ(h.plays("Screen fade in"), 1);
}

TEST(ComingSoonView, TheBackKeyClosesOnlyTheWindowWithOneClick) {
  MenuHarness h;
  ComingSoonView& window = openComingSoon(h);
  // Kept to show that the key press did not reach the menu behind.
  auto screen = h.menu()->subView();
  const int clicks = h.plays("Button click");
  h.backKey();
  EXPECT_TRUE(window.isClosing());
  h.backKey();  // closing: it no longer listens, and the shell leaves the key to it
  EXPECT_EQ(h.plays("Button click"), clicks + 1);
  h.frames(20);
  EXPECT_EQ(Game::instance->comingSoonView, nullptr);
  EXPECT_EQ(Game::instance->achievementUnlockLayer->numChildren(), 0);
  EXPECT_EQ(h.menu()->quitView(), nullptr);
  EXPECT_EQ(h.menu()->subView(), screen);
  EXPECT_FALSE(h.engine->runtime().exitRequested());
}

TEST(ComingSoonView, ATouchEndingAnywhereClosesIt) {
  for (bool onTheArt : {true, false}) {
    MenuHarness h;
    ComingSoonView& window = openComingSoon(h);
    const int clicks = h.plays("Button click");
    if (onTheArt)
      h.tap(*window.content());
    else
      h.tapAt({4, 476});
    EXPECT_EQ(h.plays("Button click"), clicks + 1) << onTheArt;
    h.frames(20);
    EXPECT_EQ(Game::instance->comingSoonView, nullptr) << onTheArt;
    EXPECT_NE(h.menu()->subView(), nullptr);
  }
}
