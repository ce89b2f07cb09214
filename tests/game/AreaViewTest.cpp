#include <gtest/gtest.h>

#include <cmath>

#include "engine/text/TextField.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/QuitView.h"
#include "game/mvc/view/UnlockAreaView.h"
#include "game/utils/Numbers.h"
#include "tests/game/MenuHarness.h"

using namespace quorrin;
using menutest::MenuHarness;

namespace {
class AreaViewTest : public ::testing::Test {
protected:
  // The area screen, reached by its tab.
  AreaView& openArea(MenuHarness& h) {
    EXPECT_TRUE(h.bootToHero());
    h.tap(*h.menu()->tab(MainView::AREA_TAB));
    EXPECT_TRUE(h.waitForScreen(Game::AREA_VIEW));
    return *dynamic_cast<AreaView*>(h.menu()->subView().get());
  }
  static double alphaOfCover(const Sprite& card) { return card.getChildByName("cover")->alpha(); }
  static bool partShown(const Sprite& card, const char* part) { return card.getChildByName(part)->visible(); }
  // Lets the film come to rest after a touch.
  static void settle(MenuHarness& h) { h.frames(180); }
  // A horizontal drag that starts on a card.
  static void dragFilm(MenuHarness& h, AreaView& area, double dx, int steps = 10) {
    h.drag(MenuHarness::centreOf(*area.levelSprites()[0]->getChildByName("cover")), dx, steps);
  }
};
}  // namespace

TEST_F(AreaViewTest, CardsLimitsAndButtonsAtTheDesignSize) {
  MenuHarness h;
  AreaView& area = openArea(h);
  const auto& cards = area.levelSprites();
  ASSERT_EQ(cards.size(), 2u);
  const double w = cards[0]->width();
  EXPECT_DOUBLE_EQ(cards[0]->x(), 0);
  EXPECT_DOUBLE_EQ(cards[1]->x(), Numbers::roundHalfUp(w + 20));
  EXPECT_DOUBLE_EQ(area.cardCentre(*cards[0]), 360);  // "GrassLand" stands centred at once
  const double filmX = area.levelFilm()->x();
  EXPECT_DOUBLE_EQ(area.levelFilmLeftLimit(), Numbers::roundHalfUp(filmX + 100));
  EXPECT_DOUBLE_EQ(area.levelFilmRightLimit(),
                   Numbers::roundHalfUp(filmX - area.levelFilm()->width() + w - 100));
  EXPECT_DOUBLE_EQ(alphaOfCover(*cards[0]), 0);
  EXPECT_GE(alphaOfCover(*cards[1]), 0.5);  // dimmed
  EXPECT_TRUE(partShown(*cards[0], "unlocked"));
  EXPECT_FALSE(partShown(*cards[0], "locked"));
  EXPECT_TRUE(partShown(*cards[1], "locked"));

  // Back and Attack share the width in three equal gaps, their bottoms on the frame's bottom line.
  const engine::Rectangle back = area.backButton()->getBounds(nullptr);
  const engine::Rectangle attack = area.attackButton()->getBounds(nullptr);
  const double gap = (720 - back.width - attack.width) / 3;
  EXPECT_NEAR(back.x, gap, 0.5);
  EXPECT_NEAR(attack.x - back.right(), gap, 0.5);
  const double bottom = h.menu()->topBar->height() + h.menu()->buttonsSprite->height() +
                        MainModel::instance->mainViewFrame.height;
  EXPECT_DOUBLE_EQ(back.bottom(), bottom);
  EXPECT_DOUBLE_EQ(attack.bottom(), bottom);
}

TEST_F(AreaViewTest, TheFilmEasesStopsAtItsLimitsAndSnapsTheFocusedCard) {
  MenuHarness h;
  AreaView& area = openArea(h);
  const auto& cards = area.levelSprites();
  dragFilm(h, area, -2000, 20);
  EXPECT_DOUBLE_EQ(area.levelFilmDestination(), area.levelFilmRightLimit());
  // A tenth of the way each frame.
  const double x = area.levelFilm()->x();
  h.frames(1);
  EXPECT_NEAR(area.levelFilm()->x(), 0.9 * x + 0.1 * area.levelFilmDestination(), 1e-6);
  settle(h);
  EXPECT_NEAR(area.cardCentre(*cards[1]), 360, 0.5);  // eased back from 100 px past the centre
  EXPECT_EQ(GameData::selectedLevel, "Woods");
  EXPECT_EQ(GameData::selectedLevelIdx, 1);
  EXPECT_DOUBLE_EQ(alphaOfCover(*cards[1]), 0);
  EXPECT_NEAR(alphaOfCover(*cards[0]), AreaView::COVER_MAX, 0.11);

  dragFilm(h, area, 2000, 20);
  EXPECT_DOUBLE_EQ(area.levelFilmDestination(), area.levelFilmLeftLimit());
  double farthest = 0;
  for (int i = 0; i < 180; ++i) {
    h.frames(1);
    farthest = std::max(farthest, area.cardCentre(*cards[0]));
  }
  EXPECT_NEAR(farthest, 460, 1);                      // the end card goes 100 px past the centre ...
  EXPECT_NEAR(area.cardCentre(*cards[0]), 360, 0.5);  // ... and comes back to it
  EXPECT_EQ(GameData::selectedLevel, "GrassLand");
}

TEST_F(AreaViewTest, AShortMoveIsATapAndALongerOneADrag) {
  MenuHarness h;
  AreaView& area = openArea(h);
  dragFilm(h, area, -400, 8);
  settle(h);
  ASSERT_EQ(GameData::selectedLevel, "Woods");
  const auto woods = MenuHarness::centreOf(*area.levelSprites()[1]->getChildByName("cover"));
  const int sensitivity = GameData::DRAG_SENSITIVITY_X;
  ASSERT_EQ(sensitivity, 15);

  h.drag(woods, sensitivity, 3);  // reached the threshold: a drag, no tap
  EXPECT_EQ(area.unlockWindow(), nullptr);
  settle(h);
  const int clicks = h.plays("Button click");
  h.drag(woods, sensitivity - 1, 3);  // a tap on the selected, locked card
  ASSERT_NE(area.unlockWindow(), nullptr);
  EXPECT_EQ(h.plays("Button click"), clicks + 1);
  EXPECT_EQ(h.plays("Screen fade in"), 1);

  h.backKey();  // the back key closes only the window
  h.frames(20);
  EXPECT_EQ(area.unlockWindow(), nullptr);
  EXPECT_EQ(h.menu()->quitView(), nullptr);
  h.backKey();  // with nothing open it is the shell's: the quit window
  EXPECT_NE(h.menu()->quitView(), nullptr);
  h.backKey();
  h.frames(20);

  // A tap on a card that is not selected does nothing.
  const auto grass = area.levelSprites()[0]->getChildByName("cover");
  engine::Rectangle b = grass->getBounds(nullptr);
  h.tapAt({std::max(b.x, 0.0) + 5, b.y + b.height / 2}, 5);
  EXPECT_EQ(area.unlockWindow(), nullptr);
  EXPECT_FALSE(MainModel::instance->startLevel);
}

TEST_F(AreaViewTest, UnlockingWithExactlyTheCostLeavesNoCoinsAndTurnsTheCard) {
  MenuHarness h;
  AreaView& area = openArea(h);
  dragFilm(h, area, -400, 8);
  settle(h);
  GameData::coins = 2000;
  const int clicks = h.plays("Button click");
  h.tap(*area.attackButton(), 20);
  ASSERT_NE(area.unlockWindow(), nullptr);
  EXPECT_EQ(h.plays("Button click"), clicks + 1);  // the attack button's click, and only that
  EXPECT_TRUE(area.unlockWindow()->enoughCoins());
  ASSERT_NE(area.unlockWindow()->acceptButton(), nullptr);
  h.tap(*area.unlockWindow()->acceptButton(), 20);
  EXPECT_EQ(area.unlockWindow(), nullptr);
  EXPECT_EQ(h.plays("Upgrade click"), 1);
  EXPECT_EQ(GameData::coins, 0);
  EXPECT_FALSE(GameData::levels[1].locked);
  const auto record = GameData::storage()->load(GameData::RECORD_NAME).record;
  EXPECT_EQ(record["savedCoins"], 0);
  EXPECT_EQ(record["savedLevels"][1]["locked"], false);
  const auto& woods = *area.levelSprites()[1];
  EXPECT_TRUE(partShown(woods, "unlocked"));
  EXPECT_FALSE(partShown(woods, "locked"));
  auto battles = std::dynamic_pointer_cast<engine::TextField>(
      std::dynamic_pointer_cast<engine::DisplayObjectContainer>(
          std::dynamic_pointer_cast<engine::DisplayObjectContainer>(woods.getChildByName("unlocked"))
              ->getChildAt(1))
          ->getChildByName("battles"));
  ASSERT_NE(battles, nullptr);
  EXPECT_EQ(battles->text(), "0/20");
  EXPECT_EQ(h.menu()->coinCount()->text(), "0");
}

TEST_F(AreaViewTest, ShortOfCoinsTheWindowLeadsToTheShopAndBack) {
  MenuHarness h;
  AreaView& area = openArea(h);
  dragFilm(h, area, -400, 8);
  settle(h);
  GameData::coins = 1999;
  h.tap(*area.attackButton(), 20);
  ASSERT_NE(area.unlockWindow(), nullptr);
  EXPECT_FALSE(area.unlockWindow()->enoughCoins());
  EXPECT_EQ(area.unlockWindow()->acceptButton(), nullptr);
  h.tap(*area.unlockWindow()->getCoinsButton());
  ASSERT_TRUE(h.waitForScreen(Game::BUY_VIEW));
  EXPECT_EQ(GameData::coins, 1999);
  EXPECT_TRUE(GameData::levels[1].locked);
  h.backKey();  // the shop goes back to the area screen
  ASSERT_TRUE(h.waitForScreen(Game::AREA_VIEW));
  auto& again = *dynamic_cast<AreaView*>(h.menu()->subView().get());
  EXPECT_NEAR(again.cardCentre(*again.levelSprites()[1]), 360, 0.5);  // still on "Woods"
  h.tap(*again.backButton());  // reached from the shop: back to the hero screen
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  EXPECT_DOUBLE_EQ(h.menu()->buttonsSprite->alpha(), 1);
}

TEST_F(AreaViewTest, OnceTheAttackIsAcceptedTheFilmNoLongerMovesOrReselects) {
  MenuHarness h;
  AreaView& area = openArea(h);
  // Let go of a drag toward the locked "Woods" and attack at once, while "GrassLand" is still selected.
  dragFilm(h, area, -300, 4);
  ASSERT_EQ(GameData::selectedLevel, "GrassLand");
  h.tap(*area.attackButton());
  const double filmX = area.levelFilm()->x();
  EXPECT_TRUE(MainModel::instance->startLevel);
  EXPECT_FALSE(area.filmActive());
  h.backKey();  // dropped during the fade, and it does not leave the game
  EXPECT_FALSE(h.engine->runtime().exitRequested());
  h.frames(20);
  EXPECT_DOUBLE_EQ(area.levelFilm()->x(), filmX);
  EXPECT_EQ(GameData::selectedLevel, "GrassLand");
  ASSERT_TRUE(h.runUntil([] { return Game::currentState == Game::GAME_STATE; }, 120));
  EXPECT_EQ(GameData::selectedLevel, "GrassLand");
  EXPECT_EQ(GameData::selectedLevelIdx, 0);
}

TEST_F(AreaViewTest, WhileTheUnlockWindowIsOpenTheFilmStandsStill) {
  MenuHarness h;
  AreaView& area = openArea(h);
  dragFilm(h, area, -400, 8);
  settle(h);
  dragFilm(h, area, 300, 3);  // toward "GrassLand" again, then attack on the still selected "Woods"
  h.tap(*area.attackButton());
  const double filmX = area.levelFilm()->x();
  ASSERT_NE(area.unlockWindow(), nullptr);
  h.frames(60);
  EXPECT_DOUBLE_EQ(area.levelFilm()->x(), filmX);
  EXPECT_EQ(GameData::selectedLevel, "Woods");
  h.tap(*area.unlockWindow()->cancelButton(), 20);
  EXPECT_TRUE(area.filmActive());
  settle(h);  // the film moves on after the window
  EXPECT_NE(area.levelFilm()->x(), filmX);
}
