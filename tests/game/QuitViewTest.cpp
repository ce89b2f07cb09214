/*
 * Opens the quit window with the back key over the hero screen, then follows its ways out:
 * quitting, cancelling and a second back key. Exit requests, sound counts and the menu's own state
 * tell these outcomes apart.
 */
#include <gtest/gtest.h>

#include "game/mvc/view/QuitView.h"
#include "tests/game/MenuHarness.h"

using namespace quorrin;
using menutest::MenuHarness;

namespace {
QuitView& openQuit(MenuHarness& h) {
  // EXPECT rather than ASSERT, since ASSERT macros need a function returning void.
  EXPECT_TRUE(h.bootToHero());
  h.backKey();
  h.frames(15);
  EXPECT_NE(h.menu()->quitView(), nullptr);
  return *h.menu()->quitView();
}
}  // namespace

TEST(QuitView, QuitEndsTheApplicationAtOnce) {
  MenuHarness h;
  QuitView& quit = openQuit(h);
  EXPECT_EQ(h.plays("Screen fade in"), 1);
  h.tap(*quit.quitButton());
  EXPECT_TRUE(h.engine->runtime().exitRequested());
  EXPECT_FALSE(quit.isClosing());  // it does not close first
}

TEST(QuitView, CancelClosesWithAClickAndLeavesTheScreenAsItWas) {
  MenuHarness h;
  ASSERT_TRUE(h.bootToHero());
  auto screen = h.menu()->subView();
  h.backKey();
  h.frames(15);
  QuitView& quit = *h.menu()->quitView();
  // Counted after the window has opened, so the difference below belongs to the cancel tap alone.
  const int clicks = h.plays("Button click");
  h.tap(*quit.cancelButton());
  EXPECT_EQ(h.plays("Button click"), clicks + 1);
  h.tap(*quit.quitButton());  // closing: its buttons are dead
  h.frames(20);
  EXPECT_EQ(h.menu()->quitView(), nullptr);
  EXPECT_FALSE(h.engine->runtime().exitRequested());
  EXPECT_EQ(h.menu()->subView(), screen);
  EXPECT_EQ(Game::currentView, Game::HERO_VIEW);
  EXPECT_EQ(MainModel::instance->quitState, WindowState::IDLE);
}

TEST(QuitView, TheBackKeyClosesItWithoutAClickAndItsButtonsGoDead) {
  MenuHarness h;
  QuitView& quit = openQuit(h);
  const int clicks = h.plays("Button click");
  // Here the window is still closing when both taps arrive, so an unchanged click count and no
  // exit request show they were ignored.
  h.backKey();
  EXPECT_TRUE(quit.isClosing());
  h.tap(*quit.cancelButton());
  h.tap(*quit.quitButton());
  EXPECT_EQ(h.plays("Button click"), clicks);
  EXPECT_FALSE(h.engine->runtime().exitRequested());
  h.frames(20);
  EXPECT_EQ(h.menu()->quitView(), nullptr);
}
