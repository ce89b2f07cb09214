// The abilities, units, shop and more screens played through the real game on the desktop's native side:
// every purchase at its exact price, the grants of the shop, the services of the more screen and the
// credits, each change read back from the saved record on the disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "game/generic/GoogleServices.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/mvc/view/AbilityUpgradeView.h"
#include "game/mvc/view/CreditsView.h"
#include "game/mvc/view/PurchaseCompleteView.h"
#include "game/mvc/view/SoldierRecruitView.h"
#include "game/settings/ServicesSettings.h"
#include "game/utils/Utilities.h"
#include "platform/desktop/DesktopGameServices.h"
#include "platform/desktop/DesktopRewardedVideo.h"
#include "platform/desktop/ScriptedDesktop.h"
#include "tests/e2e/DesktopSide.h"
#include "tests/game/MoreScreensKit.h"

using namespace quorrin;
using menutest::MenuHarness;
using screenstest::Screens;
using screenstest::textOf;
namespace fs = std::filesystem;

namespace {
// Tests call start() and then s->boot() before they touch a screen. They check each step twice, in
// the running game (GameData, windows, buttons) and in what it leaves behind: the saved record,
// the analytics file, the desktop's panels and its log of calls.
class ScreensOnTheDesktop : public ::testing::Test {
protected:
  // The game on a desktop whose sign-ins succeed, or all fail.
  void start(bool signInFails = false, int width = 1280, int height = 720) {
    // Nothing else in the fixture sets desk, so the helpers that read through it need start() to
    // have run. The lambda copies signInFails and so does not depend on this call's argument
    // staying alive.
    s = std::make_unique<Screens>(
        width, height, desktoprun::onTheDesktop(desk, [signInFails](desktop::DesktopOptions& options) {
          options.signInFails = signInFails;
        }));
  }

  void TearDown() override {
    // TearDown can run twice for one test: the layout test calls it by hand after each size, and
    // gtest calls it again at the end. The second call finds s null and does nothing.
    if (!s) return;
    // The desktop run is ended through s->h, so this has to come before s is reset.
    desktoprun::endOnTheDesktop(s->h, desk);
    s.reset();
  }

  MenuHarness& h() { return s->h; }
  nlohmann::json saved() const { return s->savedRecord(); }
  std::vector<nlohmann::json> analytics() const {
    std::vector<nlohmann::json> hits;
    std::ifstream in(desk->host().analyticsFile());
    // One JSON object is expected per line, and parse throws on a line that is not JSON. A file
    // that cannot be opened gives an empty list.
    for (std::string line; std::getline(in, line);) hits.push_back(nlohmann::json::parse(line));
    return hits;
  }
  const desktop::DesktopOverlay::Panel* panel(const std::string& id) { return desk->overlay().find(id); }
  // The "Buy" hits of the analytics file, by their row.
  std::vector<std::string> buyHits() const {
    std::vector<std::string> rows;
    // The kind of hit is tested first, so the two fields after it are looked up only in hits of
    // that kind; a lookup by key in a const json needs the key to be there.
    for (const auto& hit : analytics())
      if (hit["hit"] == "dimensionMetric" && hit["screenName"] == "Buy")
        rows.push_back(hit["dimensionValue"]);
    // Rows stay in file order, so the expected lists below grow with each purchase: "3", then "3",
    // "1", then "3", "1", "0".
    return rows;
  }
  void closeConfirmation(BuyView& shop) {
    // A failed ASSERT returns from this helper only; the calling test carries on after it.
    ASSERT_NE(shop.window(), nullptr);
    h().tapAt({40, 700}, 20);
    ASSERT_EQ(shop.window(), nullptr);
  }

  // Members are destroyed in reverse order, so s goes before the desktop declared above it.
  std::unique_ptr<desktop::ScriptedDesktop> desk;
  std::unique_ptr<Screens> s;
};
}  // namespace

TEST_F(ScreensOnTheDesktop, TheShopsBackButtonStaysClearOfTheMenuBanner) {
  // The first element is spelled as a std::pair so that the list's type can be deduced; the bare
  // braces after it convert to that type.
  for (auto [width, height] : {std::pair{720, 480}, {1280, 720}, {1920, 1080}}) {
    start(false, width, height);
    ASSERT_TRUE(s->boot());
    h().tap(*h().menu()->coinsButton());
    ASSERT_TRUE(h().waitForScreen(Game::BUY_VIEW));
    auto* shop = Screens::current<BuyView>();
    ASSERT_NE(shop, nullptr);
    const auto* banner = panel(GoogleServices::MENU_BANNER);
    ASSERT_NE(banner, nullptr);
    const engine::Rectangle back = shop->backButton()->getBounds(nullptr);
    const engine::Rectangle clip = shop->clip()->getBounds(nullptr);
    // y grows downwards, so the two strict checks fix the order from top to bottom: the clip, the
    // back button, the banner, with no edge touching.
    EXPECT_LT(back.bottom(), banner->rect.y) << width << "x" << height;
    EXPECT_GT(back.y, clip.bottom()) << width << "x" << height;
    EXPECT_LE(clip.height, MainModel::instance->mainViewFrame.height);
    // Ends this size's game so that the next round starts a new one. If an ASSERT leaves the loop
    // early, gtest's own call does the same work.
    TearDown();
  }
}

TEST_F(ScreensOnTheDesktop, EveryScreenPlayedThroughTheRealGame) {
  start();
  ASSERT_TRUE(s->boot());
  // Exactly what the purchases below cost, so that every price shows in the coins left.
  GameData::coins = 5000 + 3000 + 9000 + 15000 + 6750;
  // The sum is 38,750: the four abilities take 5,000, 3,000, 9,000 and 15,000, which leaves the
  // 6,750 for the unit.
  GameData::saveToDisk();

  // Abilities: learnt and upgraded at their exact prices, the top bar and the record following.
  h().tap(*h().menu()->tab(MainView::ABILITIES_TAB));
  ASSERT_TRUE(h().waitForScreen(Game::ABILITIES_VIEW));
  auto* abilities = Screens::current<AbilitiesView>();
  ASSERT_NE(abilities, nullptr);
  // One row per ability and one price per step; a row's length is also the level that ability ends
  // on.
  const std::vector<std::vector<std::int32_t>> prices{
      {500, 1000, 1500, 2000}, {1000, 2000}, {3000, 6000}, {5000, 10000}};
  for (int i = 0; i < 4; ++i) {
    for (std::size_t step = 0; step < prices[i].size(); ++step) {
      const std::int32_t before = GameData::coins;
      s->tapAndSettle(*abilities->abilityButton(i));
      // Fetched anew in each round, because accepting a purchase leaves abilities->window() null.
      AbilityUpgradeView* window = abilities->window().get();
      ASSERT_NE(window, nullptr);
      // A wrong price stops the test before anything is bought, since later sums would all be off.
      ASSERT_EQ(textOf(window->costText()), Utilities::applyCommas(prices[i][step])) << i << " " << step;
      ASSERT_NE(window->acceptButton(), nullptr);
      s->tapAndSettle(*window->acceptButton());
      ASSERT_EQ(abilities->window(), nullptr);
      EXPECT_EQ(GameData::coins, before - prices[i][step]);
      const auto record = saved();
      EXPECT_EQ(record["savedCoins"], GameData::coins);
      // step counts from 0, so the purchase at step 0 must be saved as level 1.
      EXPECT_EQ(record["heroAbilities"][i]["level"], step + 1);
      // The saved cost is that of the following step, not the one just paid. After RAGE's 2,000 at
      // step 3 the record holds costOfStep(0, 4), checked as 2,500 after the loop.
      EXPECT_EQ(record["heroAbilities"][i]["cost"],
                AbilitiesModel::costOfStep(i, static_cast<std::int32_t>(step) + 1));
      EXPECT_EQ(h().menu()->coinCount()->text(), Utilities::applyCommas(GameData::coins));
    }
    EXPECT_EQ(textOf(abilities->levelText(i)), std::to_string(prices[i].size()));
  }
  EXPECT_EQ(saved()["heroAbilities"][0]["cost"], 2500) << "RAGE at level 4 costs 2,500 next";

  // Units: slot 0 recruited for 250, then raised to level 5 for 500, 1,000, 2,000 and 3,000.
  h().tap(*h().menu()->tab(MainView::UNITS_TAB));
  ASSERT_TRUE(h().waitForScreen(Game::UNITS_VIEW));
  auto* units = Screens::current<UnitsView>();
  ASSERT_NE(units, nullptr);
  // Indexed by the level the slot has before paying: at level 0 it costs 250 and is saved as 1, at
  // level 4 it costs 3,000 and is saved as 5.
  const std::int32_t unitPrices[] = {250, 500, 1000, 2000, 3000};
  for (int level = 0; level < 5; ++level) {
    s->tapAndSettle(*units->slotButton(0));
    SoldierRecruitView* window = units->window().get();
    ASSERT_NE(window, nullptr) << level;
    ASSERT_EQ(textOf(window->costText()), Utilities::applyCommas(unitPrices[level]));
    s->tapAndSettle(*window->acceptButton());
    const auto record = saved();
    EXPECT_EQ(record["units"][0], level + 1);
    EXPECT_EQ(record["savedCoins"], GameData::coins);
  }
  EXPECT_EQ(GameData::coins, 0) << "every price was paid exactly";
  s->tapAndSettle(*units->slotButton(0));
  EXPECT_EQ(units->window(), nullptr) << "a cannonier is the top";

  // The shop: a pack grants at once, turns ads off for good and says so.
  ASSERT_TRUE(GameData::ads);
  // The banner has to be up now for its absence after the purchase to prove anything.
  ASSERT_NE(panel(GoogleServices::MENU_BANNER), nullptr);
  h().tap(*h().menu()->coinsButton());
  ASSERT_TRUE(h().waitForScreen(Game::BUY_VIEW));
  auto* shop = Screens::current<BuyView>();
  ASSERT_NE(shop, nullptr);
  s->tapAndSettle(*shop->rowButton(3));
  // The coins stood at 0, so this is the pack's whole grant.
  EXPECT_EQ(GameData::coins, 10000);
  EXPECT_FALSE(GameData::ads);
  EXPECT_EQ(textOf(shop->window()->amountText()), "10,000");
  EXPECT_EQ(saved()["savedCoins"], 10000);
  EXPECT_EQ(saved()["savedAds"], false);
  EXPECT_EQ(buyHits(), std::vector<std::string>{"3"});
  EXPECT_EQ(panel(GoogleServices::MENU_BANNER), nullptr) << "the menu banner is taken down";
  closeConfirmation(*shop);

  // The rewarded video through the desktop's countdown: the game leaves for it and comes back paid.
  ASSERT_TRUE(shop->rowButton(BuyModel::VIDEO_ROW)->enabled());
  s->tapAndSettle(*shop->rowButton(BuyModel::VIDEO_ROW));
  EXPECT_NE(panel(desktop::DesktopRewardedVideo::PANEL_ID), nullptr);
  // Opening the video pays nothing; the 250 comes after the countdown.
  EXPECT_EQ(GameData::coins, 10000);
  // Time is in milliseconds. The jump of 5.2 s carries the countdown past its end, and the frames
  // after it let the game take up the result.
  h().engine->runtime().advanceTime(5200);
  h().frames(20);
  EXPECT_EQ(panel(desktop::DesktopRewardedVideo::PANEL_ID), nullptr);
  EXPECT_EQ(GameData::coins, 10250);
  EXPECT_EQ(saved()["savedCoins"], 10250);
  ASSERT_NE(shop->window(), nullptr);
  EXPECT_EQ(textOf(shop->window()->amountText()), "250");
  EXPECT_EQ(buyHits(), (std::vector<std::string>{"3", "1"}));
  // The window must be gone before the next row is tried, or a later check could read this one's
  // amount.
  closeConfirmation(*shop);

  // The like: paid on coming back from the social page, once ever.
  s->tapAndSettle(*shop->rowButton(BuyModel::LIKE_ROW));
  EXPECT_EQ(GameData::coins, 10250) << "nothing until the player comes back";
  h().engine->runtime().advanceTime(1600);
  h().frames(20);
  EXPECT_EQ(GameData::coins, 10350);
  const auto liked = saved();
  EXPECT_EQ(liked["savedCoins"], 10350);
  EXPECT_EQ(liked["savedFacebookPageLiked"], true);
  EXPECT_EQ(textOf(shop->window()->amountText()), "100");
  closeConfirmation(*shop);
  // The second try repeats the same tap, wait and frames as the first, so the missing payment
  // cannot come from waiting too little. No second "0" hit may appear either.
  s->tapAndSettle(*shop->rowButton(BuyModel::LIKE_ROW));
  h().engine->runtime().advanceTime(1600);
  h().frames(20);
  EXPECT_EQ(GameData::coins, 10350) << "the like pays once ever";
  EXPECT_EQ(shop->window(), nullptr);
  EXPECT_EQ(buyHits(), (std::vector<std::string>{"3", "1", "0"}));

  // The more screen: signed in at the start, so the leaderboard shows.
  h().tap(*h().menu()->moreButton());
  ASSERT_TRUE(h().waitForScreen(Game::MORE_VIEW));
  auto* more = Screens::current<MoreView>();
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(more->signedIn);
  EXPECT_EQ(more->signButton()->upState(), Assets::getTexture("SignOutIdle"));
  s->tapAndSettle(*more->leaderboardButton());
  ASSERT_NE(panel(desktop::DesktopGameServices::LEADERBOARD_PANEL), nullptr);
  h().tapAt({640, 360}, 5);
  EXPECT_EQ(panel(desktop::DesktopGameServices::LEADERBOARD_PANEL), nullptr);

  // Signed out, the leaderboard button starts a sign-in instead, whose success turns the button back.
  s->tapAndSettle(*more->signButton());
  EXPECT_FALSE(GoogleServices::isSignedIn());
  EXPECT_EQ(more->signButton()->upState(), Assets::getTexture("SignInIdle"));
  // Remembers the length of the call log so that just the calls made after this point are
  // searched; an earlier sign-in cannot satisfy the check.
  const std::size_t callsBefore = desk->calls().size();
  h().tap(*more->leaderboardButton(), 0);
  EXPECT_EQ(panel(desktop::DesktopGameServices::LEADERBOARD_PANEL), nullptr);
  const std::vector<std::string> calls(desk->calls().begin() + callsBefore, desk->calls().end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "beginUserInitiatedSignIn"), calls.end());
  // The request is checked before these frames and its result after them.
  h().frames(3);
  EXPECT_TRUE(GoogleServices::isSignedIn());
  EXPECT_TRUE(more->signedIn);
  EXPECT_EQ(more->signButton()->upState(), Assets::getTexture("SignOutIdle"));

  // The credits close by themselves 35 s after they open.
  h().tap(*more->creditsButton(), 0);
  ASSERT_TRUE(more->creditsShown());
  // The two steps bracket the 35 s: 34,900 ms is still too early, and 200 more make 35,100.
  // Closing too soon or too late would both fail.
  h().engine->runtime().advanceTime(34900);
  EXPECT_TRUE(more->creditsShown());
  h().engine->runtime().advanceTime(200);
  EXPECT_FALSE(more->creditsShown());

  // What the run changed is on the disk.
  const auto record = saved();
  EXPECT_EQ(record["savedCoins"], 10350);
  // Comparing the whole array also shows that the three slots never bought are still 0.
  EXPECT_EQ(record["units"], nlohmann::json::array({5, 0, 0, 0}));
  EXPECT_EQ(record["savedAds"], false);
  EXPECT_EQ(record["savedFacebookPageLiked"], true);
}

TEST_F(ScreensOnTheDesktop, AFailedSignInChangesNothing) {
  start(true);
  ASSERT_TRUE(s->boot());
  h().tap(*h().menu()->moreButton());
  ASSERT_TRUE(h().waitForScreen(Game::MORE_VIEW));
  auto* more = Screens::current<MoreView>();
  ASSERT_NE(more, nullptr);
  EXPECT_FALSE(more->signedIn);
  s->tapAndSettle(*more->signButton());
  // Signed out, this button asks for a sign-in too, so both ways of signing in are tried, and
  // neither may open the panel or change the button.
  s->tapAndSettle(*more->leaderboardButton());
  EXPECT_EQ(panel(desktop::DesktopGameServices::LEADERBOARD_PANEL), nullptr);
  EXPECT_FALSE(more->signedIn);
  EXPECT_EQ(more->signButton()->upState(), Assets::getTexture("SignInIdle"));
}
