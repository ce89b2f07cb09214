/*
 * Tests the desktop side piece by piece: sign-in across runs, the leaderboard file, ad loading
 * with scripted failures, social pages, sharing, a missing extension, banner geometry and option
 * parsing. The fixture tests set desktopOptions first, then call makeDesktop() and, where they
 * need the services, start(). A second run of the game is played by shutting the services down and
 * building a new desktop on the same data folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "DesktopTestKit.h"
#include "engine/native/ShareService.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "platform/desktop/DesktopFiles.h"
#include "platform/desktop/DesktopLeaderboard.h"
#include "platform/desktop/DesktopNativeSide.h"
#include "platform/desktop/DesktopOverlay.h"

using namespace quorrin;
using desktop::ScriptedDesktop;
using desktoptest::DesktopTest;

namespace {

class DesktopSide : public DesktopTest {
protected:
  void start(bool ads = true) {
    GameData::ads = ads;
    // The callbacks only note which outcome arrived, so a test can check the order, and also that
    // none came.
    GoogleServices::init([this] { outcomes.push_back("success"); }, [this] { outcomes.push_back("fail"); });
  }
  std::vector<std::string> outcomes;
};

TEST_F(DesktopSide, SignInFailsWhenTheSettingSaysSoAndTheDeviceIdStaysTheSame) {
  // Has to precede makeDesktop(), which hands the options to the desktop it builds.
  desktopOptions.signInFails = true;
  makeDesktop();
  start();
  GoogleServices::gameServicesSignIn();
  frames(1);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"fail"}));
  EXPECT_FALSE(GoogleServices::isSignedIn());
  EXPECT_EQ(GoogleServices::getPlayerId(), "");
  const std::string device = GoogleServices::getDeviceId();
  EXPECT_EQ(device.size(), 16u);

  // Begins a second run: the services shut down while their desktop still exists, then a new
  // desktop opens the same data folder.
  GoogleServices::shutdown();
  desk.reset();
  makeDesktop();
  start();
  EXPECT_EQ(GoogleServices::getDeviceId(), device) << "kept in the data folder";
}

TEST_F(DesktopSide, SigningOutHoldsUntilThePlayerSignsInAgainWithTheSameId) {
  makeDesktop();
  start();
  GoogleServices::gameServicesSignIn();
  frames(1);
  const std::string player = GoogleServices::getPlayerId();
  GoogleServices::gameServicesSignOut();
  EXPECT_FALSE(GoogleServices::isSignedIn());

  // The next run starts signed out, until the player asks.
  GoogleServices::shutdown();
  desk.reset();
  makeDesktop();
  start();
  // Leaves only the outcomes of the second run for the comparison below.
  outcomes.clear();
  GoogleServices::gameServicesSignIn();
  frames(1);
  GoogleServices::gameServicesSignIn();
  frames(1);
  // The sign-out was remembered, so the first attempt of the new run fails and the second, which
  // stands for the player asking, succeeds.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"fail", "success"}));
  EXPECT_EQ(GoogleServices::getPlayerId(), player);
}

TEST(DesktopLeaderboardFile, KeepsEachPlayersBestBestFirst) {
  const testkit::TempFolder folder("quorrin-board");
  const auto file = folder / "leaderboards.json";
  desktop::DesktopLeaderboard board(file);
  board.submit("ranks", "ann", 500);
  board.submit("ranks", "bob", 900);
  board.submit("ranks", "ann", 700);
  // Lower than ann's 700 and therefore without effect. The board ends as bob 900, ann 700, and the
  // 5 on the other board doesn't mix in.
  board.submit("ranks", "ann", 100);
  board.submit("other", "ann", 5);
  auto entries = board.entries("ranks");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].player, "bob");
  EXPECT_EQ(entries[1].score, 700);
  // An unknown board gives an empty list, not an error.
  EXPECT_TRUE(board.entries("missing").empty());
}

TEST_F(DesktopSide, LoadsFailOfflineOrAsScriptedAndHangingOnesTimeOut) {
  makeDesktop();
  // Scripted before start(), so that the very first loads already meet the failure and the hang.
  desk->failNextLoads("MENU_BANNER", 1);
  desk->hangLoads("PAUSE_BANNER", true);
  start();
  auto menu = Advertising::getBanner(GoogleServices::MENU_BANNER);
  auto pause = Advertising::getBanner(GoogleServices::PAUSE_BANNER);
  auto transition = Advertising::getInterstitial(GoogleServices::TRANSITION);
  wait(1100);
  EXPECT_FALSE(menu->isReady());
  EXPECT_TRUE(transition->isReady());
  // Retried after its pause, and loaded this time.
  wait(3100);
  // 4200 ms in, the pause after the failure and a second load of 1000 ms have both fitted in.
  EXPECT_TRUE(menu->isReady());
  EXPECT_FALSE(pause->isReady());
  auto& pauseAd = desk->nativeSide()->ads().ads().at("PAUSE_BANNER");
  // A hanging load counts from its request on, so this is 1 although nothing was ever loaded.
  EXPECT_EQ(pauseAd.loads, 1);
  wait(30000);
  EXPECT_EQ(pauseAd.loads, 2) << "the manager turned to its next network after the time-out";

  desk->setNetworkAvailable(false);
  // Gives the change one frame to reach the game's own view of the network.
  frames(1);
  EXPECT_FALSE(GoogleServices::isNetworkConnected());
  EXPECT_FALSE(Advertising::internetAvailabile());
  // Gives up the ad that was ready and asks for another, which can't load offline even after the
  // full delay.
  transition->next();
  wait(1100);
  EXPECT_FALSE(transition->isReady()) << "no ad loads without the network";
}

TEST_F(DesktopSide, StatusesOnDemandReachTheAdManager) {
  makeDesktop();
  start();
  auto menu = Advertising::getBanner(GoogleServices::MENU_BANNER);
  desk->postStatus("onAdLoaded", "{\"uid\":\"MENU_BANNER\",\"size\":\"smart_banner\"}");
  // One frame only, without the wait that a load of 1000 ms needs, so the banner becomes ready
  // through the posted status, matched by its uid.
  frames(1);
  EXPECT_TRUE(menu->isReady());
}

TEST_F(DesktopSide, SocialPageIsPlayedThroughAsALeaveAndAReturn) {
  desktopOptions.urlOpener = "xdg-open";  // never launched: the scripted desktop launches nothing
  desktopOptions.socialVisitMs = 1500;
  makeDesktop();
  start(false);
  GoogleServices::openFacebookPage("12345", "quorrin");
  EXPECT_EQ(lifecycle, (std::vector<std::string>{"deactivate"}));
  EXPECT_NE(desk->overlay().find(desktop::DesktopNativeSide::SOCIAL_PANEL), nullptr);
  // Just past the 1500 ms set for the visit; the return comes by itself, without a tap.
  wait(1600);
  EXPECT_EQ(lifecycle, (std::vector<std::string>{"deactivate", "activate"}));
  EXPECT_EQ(desk->overlay().find(desktop::DesktopNativeSide::SOCIAL_PANEL), nullptr);
  EXPECT_EQ(desktop::DesktopNativeSide::socialPageUrl("12345", "quorrin"), "https://www.facebook.com/12345");
  // The page id wins, and the name is used only when the id is empty.
  EXPECT_EQ(desktop::DesktopNativeSide::socialPageUrl("", "quorrin"), "https://www.facebook.com/quorrin");
}

TEST_F(DesktopSide, SharingRecordsThePictureAndMessageAndShowsANotice) {
  desktopOptions.noticeMs = 2000;
  makeDesktop();
  // Works without start(): sharing needs the desktop but not the game services.
  auto share = engine::ShareService::create();
  ASSERT_NE(share, nullptr);
  share->share("/docs/RorududEdovori/Quorrin/ShareImage.png", "Quorrin", "I'm victorious in 20 battles");
  auto recorded = lines(desktopOptions.dataFolder / "shares.jsonl");
  ASSERT_EQ(recorded.size(), 1u);
  auto line = nlohmann::json::parse(recorded[0]);
  EXPECT_EQ(line["picture"], "/docs/RorududEdovori/Quorrin/ShareImage.png");
  EXPECT_EQ(line["message"], "I'm victorious in 20 battles");
  ASSERT_NE(desk->overlay().find("notice"), nullptr);
  // The notice shows the bare file name, while the record keeps the whole path.
  EXPECT_EQ(desk->overlay().find("notice")->title, "Shared ShareImage.png");
  wait(2100);
  EXPECT_EQ(desk->overlay().find("notice"), nullptr);
}

TEST_F(DesktopSide, WithoutTheExtensionTheGameRunsOnItsEmptyAnswers) {
  makeDesktop(ScriptedDesktop::Extension::Missing);
  start();
  EXPECT_EQ(GoogleAPI::context, nullptr);
  GoogleServices::gameServicesSignIn();
  GoogleServices::showAdBanner(GoogleServices::MENU_BANNER);
  frames(5);
  // Not even the failure callback runs, so game code can't count on an outcome when the extension
  // is missing.
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(GoogleServices::getDeviceId(), "");
  EXPECT_TRUE(desk->overlay().ids().empty());
  EXPECT_TRUE(desk->calls().empty());
}

TEST(DesktopBanner, SizesAndPlacesFollowTheScreen) {
  struct Case {
    const char* size;
    const char* position;
    int x, y;
    double w, h;
    engine::Rectangle expected;
  };
  // Sizes grow with the screen from a base of 720 by 480. At 1440 by 960 the factor is 2, so 300
  // by 250 becomes 600 by 500, centred at x (1440 - 600) / 2 = 420 and y (960 - 500) / 2 = 230. At
  // 1280 by 720 the smart banner is 50 * 1.5 = 75 high and starts at 720 - 75 = 645. "float" takes
  // x and y as they are, and "top" moves down by y.
  const Case cases[] = {
      {"smart_banner", "bottom", 0, 0, 720, 480, {0, 430, 720, 50}},
      {"medium_rectangle", "center", 0, 0, 720, 480, {210, 115, 300, 250}},
      {"banner", "top_right", 0, 0, 720, 480, {400, 0, 320, 50}},
      {"banner", "top", 0, 10, 720, 480, {200, 10, 320, 50}},
      {"banner", "float", 30, 40, 720, 480, {30, 40, 320, 50}},
      {"medium_rectangle", "center", 0, 0, 1440, 960, {420, 230, 600, 500}},
      {"smart_banner", "bottom_left", 0, 0, 1280, 720, {0, 645, 1280, 75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " " + c.position);
    auto r = desktop::DesktopOverlay::bannerRect(c.size, c.position, c.x, c.y, c.w, c.h);
    EXPECT_DOUBLE_EQ(r.x, c.expected.x);
    EXPECT_DOUBLE_EQ(r.y, c.expected.y);
    EXPECT_DOUBLE_EQ(r.width, c.expected.width);
    EXPECT_DOUBLE_EQ(r.height, c.expected.height);
  }
}

TEST(DesktopSettings, ReadTheDesktopObjectAndKeepDefaultsOtherwise) {
  auto options = desktop::DesktopOptions::fromJson(
      R"({"desktop": {"signInFails": true, "networkAvailable": false, "urlOpener": "xdg-open"}})");
  EXPECT_TRUE(options.signInFails);
  EXPECT_FALSE(options.networkAvailable);
  EXPECT_EQ(options.urlOpener, "xdg-open");
  auto wrong =
      desktop::DesktopOptions::fromJson(R"({"desktop": {"signInFails": "yes", "networkAvailable": 0}})");
  // Values of the wrong type are ignored, not converted: "yes" doesn't turn the failure on, and 0
  // doesn't turn the network off.
  EXPECT_FALSE(wrong.signInFails);
  EXPECT_TRUE(wrong.networkAvailable);
  auto broken = desktop::DesktopOptions::fromJson("{not json");
  EXPECT_TRUE(broken.networkAvailable);
  // Even unreadable text leaves a data folder to work with.
  EXPECT_FALSE(broken.dataFolder.empty());
}

}  // namespace
