/*
 * Tests the More screen in the real menu: its layout, fade-in, scrolling credits, sign-in button
 * and the ways out of it. The fixture owns the running game, and open() goes there from the hero
 * screen through the More button. Tests that need another route, or have to catch the screen while
 * it loads, boot on their own and look the screen up with Screens::current. Input goes through the
 * harness, while the credits' long times are skipped by advancing the runtime's clock directly.
 */
#include <gtest/gtest.h>

#include "game/main/Assets.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/CreditsView.h"
#include "tests/game/MoreScreensKit.h"

using namespace quorrin;
using menutest::MenuHarness;
using screenstest::Screens;

namespace {
class MoreScreen : public ::testing::Test {
protected:
  // Returns nothing because gtest's ASSERT macros leave the enclosing function with a plain
  // return. It fills `view` only after the screen has been reached.
  void open() {
    ASSERT_TRUE(s.boot());
    s.h.tap(*s.h.menu()->moreButton());
    ASSERT_TRUE(s.h.waitForScreen(Game::MORE_VIEW));
    view = Screens::current<MoreView>();
    ASSERT_NE(view, nullptr);
  }

  // Both pictures must belong to the same state, so a button whose idle art changed but whose
  // pressed art did not fails.
  bool signButtonShows(const char* base) const {
    return view->signButton()->upState() == Assets::getTexture(std::string(base) + "Idle") &&
           view->signButton()->downState() == Assets::getTexture(std::string(base) + "Pushed");
  }

  Screens s;
  // Not an owner: the menu's sub view holds the screen, so this is valid only while that visit to
  // More lasts. A later visit has to be looked up again.
  MoreView* view = nullptr;
};
}  // namespace

TEST_F(MoreScreen, ButtonsStackUnderTheBarWithCreditsAndBackAtTheBottom) {
  open();
  const double bar = s.h.menu()->topBar->height();
  const engine::Rectangle board = view->leaderboardButton()->getBounds(nullptr);
  const engine::Rectangle achievements = view->achievementsButton()->getBounds(nullptr);
  const engine::Rectangle sign = view->signButton()->getBounds(nullptr);
  EXPECT_DOUBLE_EQ(board.y, bar + 10);
  EXPECT_DOUBLE_EQ(achievements.y, board.bottom() + 10);
  EXPECT_DOUBLE_EQ(sign.y, achievements.bottom() + 10);
  for (const auto& r : {board, achievements, sign}) EXPECT_NEAR(r.x + r.width / 2, 360, 0.5);
  // The tab row is hidden here, so the screen also uses its height. At this size that is 60 + (315
  // - tabH) + tabH - 20 = 355, whatever the height of the tabs.
  const double bottom =
      bar + MainModel::instance->mainViewFrame.height + s.h.menu()->buttonsSprite->height() - 20;
  EXPECT_DOUBLE_EQ(view->creditsButton()->getBounds(nullptr).bottom(), bottom);
  EXPECT_DOUBLE_EQ(view->creditsButton()->getBounds(nullptr).right(), 700);
  EXPECT_DOUBLE_EQ(view->backButton()->getBounds(nullptr).bottom(), bottom);
  EXPECT_DOUBLE_EQ(view->backButton()->getBounds(nullptr).x, 20);
  EXPECT_TRUE(signButtonShows("SignIn"));
}

TEST_F(MoreScreen, FadesInOnTheThirdFrameAfterDrawing) {
  ASSERT_TRUE(s.boot());
  // Changes the view without the button, so the wait below can stop on the very frame that draws
  // the screen, before the countdown has moved.
  MainModel::instance->changeView(Game::MORE_VIEW);
  MoreView* more = nullptr;
  ASSERT_TRUE(s.h.runUntil([&] {
    more = Screens::current<MoreView>();
    return more && more->drawn();
  }));
  EXPECT_EQ(more->loading, MoreView::LOADING_FRAMES);
  EXPECT_DOUBLE_EQ(more->alpha(), 0);
  s.h.frames(2);
  EXPECT_EQ(more->loading, 1);
  EXPECT_DOUBLE_EQ(more->alpha(), 0);
  s.h.frames(1);
  // Two frames bring the countdown to 1 and the third ends it at -1, not at 0. The alpha starts to
  // rise on the frame after that.
  EXPECT_EQ(more->loading, -1);
  s.h.frames(1);
  EXPECT_GT(more->alpha(), 0);
}

TEST_F(MoreScreen, CreditsScrollThirtySecondsAndCloseFiveSecondsLater) {
  open();
  // No frames follow the tap, so the column is still within a pixel of its start.
  s.h.tap(*view->creditsButton(), 0);
  ASSERT_TRUE(view->creditsShown());
  EXPECT_FALSE(MenuHarness::shown(*view->mainLayer()));
  const auto& column = view->creditsLayer()->column();
  const double H = Quorrin::stageFullH;
  EXPECT_NEAR(column->y(), H, 1) << "the column starts below the screen";
  EXPECT_TRUE(screenstest::showsText(*column, "Art Design"));

  s.h.engine->runtime().advanceTime(30000);
  // The scroll runs from y = H to H - height. A column 1200 px high on a 480 px screen would end
  // at -720.
  EXPECT_NEAR(column->y(), H - column->height(), 0.5) << "its bottom meets the screen's bottom";
  EXPECT_TRUE(view->creditsShown());
  // Brings the total to 34.9 s, just short of closing; the next 200 ms pass the 35 s mark.
  s.h.engine->runtime().advanceTime(4900);
  EXPECT_TRUE(view->creditsShown());
  s.h.engine->runtime().advanceTime(200);
  EXPECT_FALSE(view->creditsShown()) << "closed by themselves 35 s after they opened";
  EXPECT_TRUE(MenuHarness::shown(*view->mainLayer()));
  EXPECT_FALSE(view->creditsLayer()->waiting());

  // Opening them again starts a new scroll from the bottom.
  s.h.tap(*view->creditsButton(), 0);
  // A column left where the first scroll ended would be at H - height, so a value near H shows
  // that the position was reset.
  EXPECT_NEAR(column->y(), H, 1);
  EXPECT_TRUE(view->creditsLayer()->scrolling());
}

TEST_F(MoreScreen, ATouchClosesTheCreditsWithAClickTheBackKeyWithout) {
  open();
  s.h.tap(*view->creditsButton(), 60);
  const int clicks = s.h.plays("Button click");
  // The middle of the screen, not a button: while the credits are up a touch there closes them.
  s.h.tapAt({360, 240});
  EXPECT_FALSE(view->creditsShown());
  EXPECT_EQ(s.h.plays("Button click"), clicks + 1);
  EXPECT_FALSE(view->creditsLayer()->scrolling());

  s.h.tap(*view->creditsButton(), 60);
  const int before = s.h.plays("Button click");
  s.h.backKey();
  EXPECT_FALSE(view->creditsShown());
  EXPECT_EQ(s.h.plays("Button click"), before);
  // Gives a change of screen or a quit window time to appear, had the same key press reached the
  // menu as well.
  s.h.frames(10);
  EXPECT_EQ(Game::currentView, Game::MORE_VIEW) << "the back key only closed the credits";
  EXPECT_EQ(s.h.menu()->quitView(), nullptr);
}

TEST_F(MoreScreen, BackReturnsToTheScreenItCameFrom) {
  ASSERT_TRUE(s.boot());
  s.h.tap(*s.h.menu()->tab(MainView::AREA_TAB));
  ASSERT_TRUE(s.h.waitForScreen(Game::AREA_VIEW));
  s.h.tap(*s.h.menu()->moreButton());
  ASSERT_TRUE(s.h.waitForScreen(Game::MORE_VIEW));
  s.h.backKey();
  ASSERT_TRUE(s.h.waitForScreen(Game::AREA_VIEW)) << "the back key leaves as the back button does";
  EXPECT_EQ(Assets::moreAssets, nullptr);
  EXPECT_EQ(Assets::welcomeAssets, nullptr);

  s.h.tap(*s.h.menu()->coinsButton());
  ASSERT_TRUE(s.h.waitForScreen(Game::BUY_VIEW));
  s.h.tap(*s.h.menu()->moreButton());
  ASSERT_TRUE(s.h.waitForScreen(Game::MORE_VIEW));
  // Looked up anew, because this is the second visit and `view` was never set in this test.
  s.h.tap(*Screens::current<MoreView>()->backButton());
  ASSERT_TRUE(s.h.waitForScreen(Game::HERO_VIEW)) << "a visit that began in the shop returns to the hero";
  EXPECT_EQ(s.h.menu()->selectedTab(), MainView::HERO_TAB);
}

TEST_F(MoreScreen, TheBackKeyDoesNothingWhileTheScreenLoads) {
  ASSERT_TRUE(s.boot());
  MainModel::instance->changeView(Game::MORE_VIEW);
  ASSERT_TRUE(s.h.runUntil([] { return Screens::current<MoreView>() != nullptr; }));
  // The screen object exists before it is drawn. This confirms that the key below falls into that
  // gap.
  ASSERT_FALSE(Screens::current<MoreView>()->drawn());
  s.h.backKey();
  EXPECT_EQ(s.h.menu()->quitView(), nullptr);
  ASSERT_TRUE(s.h.waitForScreen(Game::MORE_VIEW));
  EXPECT_TRUE(Screens::current<MoreView>()->drawn());
}

TEST_F(MoreScreen, AchievementsAreComingSoon) {
  open();
  s.tapAndSettle(*view->achievementsButton());
  ASSERT_NE(Game::instance->comingSoonView, nullptr);
  EXPECT_TRUE(screenstest::showsText(*Game::instance->comingSoonView, "ACHIEVEMENTS"));
  EXPECT_TRUE(screenstest::showsText(*Game::instance->comingSoonView, "Coming Soon!"));
  // The same key would leave the More screen if the window did not take it first.
  s.h.backKey();
  s.h.frames(20);
  EXPECT_EQ(Game::instance->comingSoonView, nullptr);
  EXPECT_EQ(Game::currentView, Game::MORE_VIEW) << "the back key closed only the window";
}

TEST_F(MoreScreen, ASignInSuccessShowsOnTheNextFrameASignOutAtOnce) {
  open();
  s.tapAndSettle(*view->signButton());
  EXPECT_TRUE(signButtonShows("SignIn")) << "pressing sign-in waits for its outcome";
  // Plays the part of the sign-in's outcome. The screen polls this flag on its next frame, copies
  // the result into its own signedIn and clears the flag.
  Game::instance->signedIn = true;
  s.h.frames(1);
  EXPECT_TRUE(signButtonShows("SignOut"));
  EXPECT_TRUE(view->signedIn);
  EXPECT_FALSE(Game::instance->signedIn) << "the screen takes the success once";

  s.h.tap(*view->signButton());
  EXPECT_TRUE(signButtonShows("SignIn"));
  EXPECT_FALSE(view->signedIn);
}
