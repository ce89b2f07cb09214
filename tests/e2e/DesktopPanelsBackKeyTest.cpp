// The desktop's panels that stand for the phone's own screens in front of the game take the back key
// (Escape) as those screens would: the panel closes, and nothing of the game below it acts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/mvc/view/PurchaseCompleteView.h"
#include "platform/desktop/DesktopGameServices.h"
#include "platform/desktop/DesktopNativeSide.h"
#include "platform/desktop/DesktopRewardedVideo.h"
#include "tests/e2e/DesktopSide.h"
#include "tests/game/MoreScreensKit.h"

using namespace quorrin;
using menutest::MenuHarness;
using screenstest::Screens;

namespace {

// The cases of the table below reach into the fixture, so its parts are public.
class PanelsOnTheDesktop : public ::testing::Test {
public:
  void start() { s = std::make_unique<Screens>(1280, 720, desktoprun::onTheDesktop(desk)); }

  void TearDown() override {
    if (!s) return;
    desktoprun::endOnTheDesktop(s->h, desk);
    s.reset();
  }

  MenuHarness& h() { return s->h; }
  bool shown(const std::string& id) { return desk->overlay().find(id) != nullptr; }
  void openScreen(engine::DisplayObject& button, int view) {
    h().tap(button);
    ASSERT_TRUE(h().waitForScreen(view));
  }
  void chooseShopRow(int row) {
    openScreen(*h().menu()->coinsButton(), Game::BUY_VIEW);
    s->tapAndSettle(*Screens::current<BuyView>()->rowButton(row));
  }

  std::unique_ptr<desktop::ScriptedDesktop> desk;
  std::unique_ptr<Screens> s;
};

struct PanelCase {
  const char* name;
  std::string panel;
  // Takes the game to its screen and opens the panel over it.
  std::function<void(PanelsOnTheDesktop&)> open;
  // What stays as it was below the panel, checked after the back key.
  std::function<void(PanelsOnTheDesktop&)> below;
};

}  // namespace

TEST_F(PanelsOnTheDesktop, TheBackKeyClosesTheFrontPanelAndNothingBelowIt) {
  const PanelCase cases[] = {
      {"leaderboard", desktop::DesktopGameServices::LEADERBOARD_PANEL,
       [](PanelsOnTheDesktop& t) {
         t.openScreen(*t.h().menu()->moreButton(), Game::MORE_VIEW);
         t.s->tapAndSettle(*Screens::current<MoreView>()->leaderboardButton());
       },
       [](PanelsOnTheDesktop& t) {
         EXPECT_EQ(Game::currentView, Game::MORE_VIEW) << "still on the more screen";
         EXPECT_FALSE(t.h().menu()->closingSubView());
       }},
      {"interstitial", GoogleServices::TRANSITION,
       [](PanelsOnTheDesktop& t) {
         t.h().engine->runtime().advanceTime(500);  // the interstitial has loaded
         GoogleServices::showAdBanner(GoogleServices::TRANSITION);
         t.h().frames(2);
       },
       [](PanelsOnTheDesktop& t) {
         EXPECT_EQ(Game::currentView, Game::HERO_VIEW);
         EXPECT_EQ(t.h().menu()->quitView(), nullptr) << "no quit window behind the ad";
       }},
      {"rewarded video", desktop::DesktopRewardedVideo::PANEL_ID,
       [](PanelsOnTheDesktop& t) { t.chooseShopRow(BuyModel::VIDEO_ROW); },
       [](PanelsOnTheDesktop& t) {
         auto* shop = Screens::current<BuyView>();
         ASSERT_NE(shop, nullptr) << "still in the shop";
         EXPECT_EQ(shop->window(), nullptr);
         t.h().engine->runtime().advanceTime(6000);
         t.h().frames(5);
         EXPECT_EQ(GameData::coins, 0) << "a video left early pays nothing, now or later";
         EXPECT_TRUE(t.h().engine->isStarted()) << "the game is back in front";
       }},
      {"social page", desktop::DesktopNativeSide::SOCIAL_PANEL,
       [](PanelsOnTheDesktop& t) { t.chooseShopRow(BuyModel::LIKE_ROW); },
       [](PanelsOnTheDesktop& t) {
         auto* shop = Screens::current<BuyView>();
         ASSERT_NE(shop, nullptr) << "still in the shop";
         EXPECT_TRUE(t.h().engine->isStarted()) << "the game is back in front";
         t.h().frames(5);
         EXPECT_EQ(GameData::coins, 100) << "back from the page, the like is paid once";
         t.h().engine->runtime().advanceTime(2000);
         t.h().frames(5);
         EXPECT_EQ(GameData::coins, 100);
       }},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    ASSERT_TRUE(s->boot());
    GameData::coins = 0;
    c.open(*this);
    ASSERT_TRUE(shown(c.panel));
    h().backKey();
    EXPECT_FALSE(shown(c.panel)) << "the panel closes itself";
    EXPECT_FALSE(h().engine->runtime().exitRequested());
    EXPECT_EQ(h().menu()->quitView(), nullptr);
    h().frames(10);
    c.below(*this);
    TearDown();
  }
}

// With no such panel up, the key is the game's: over the menu banner the hero screen opens its quit window.
TEST_F(PanelsOnTheDesktop, BannersLeaveTheBackKeyToTheGame) {
  start();
  ASSERT_TRUE(s->boot());
  ASSERT_TRUE(shown(GoogleServices::MENU_BANNER));
  h().backKey();
  EXPECT_TRUE(shown(GoogleServices::MENU_BANNER));
  EXPECT_NE(h().menu()->quitView(), nullptr);
}
