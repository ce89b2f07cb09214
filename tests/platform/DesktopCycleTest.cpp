/*
 * Plays the game's services through a scripted desktop on a headless 720 by 480 engine and checks
 * what reaches the data folder, the overlay panels and GameData. The long first test is one chain:
 * the player id from the sign-in later names the leaderboard entry and the video user, so its
 * steps can't be reordered. Time passes through frames() and wait(), which move the runtime. The
 * other tests take the overlay alone: what it draws on a stopped engine, who gets the back key and
 * where its layer lies on the stage.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DesktopTestKit.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/input/Keyboard.h"
#include "engine/render/HeadlessBackend.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "platform/desktop/DesktopFiles.h"
#include "platform/desktop/DesktopRewardedVideo.h"

using namespace quorrin;
using desktoptest::DesktopTest;

namespace {

// Looking up "leaderboard_ranks" in this text gives CgkI_ranks, the key under which the score is
// then found in leaderboards.json.
const char* kGamesIds =
    "<resources><string name=\"app_id\">4711</string><string name=\"leaderboard_ranks\">CgkI_ranks</string>"
    "</resources>";

class DesktopCycle : public DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    makeDesktop();
  }

  // What the application does at start-up and on every sign-in outcome.
  void startServices() {
    GameData::ads = true;
    // Either outcome first picks the user id and then starts the video ads, because the video
    // network takes its user from it: after a good sign-in its userId() equals the player id.
    GoogleServices::init(
        [] {
          GameData::userID = GoogleServices::getPlayerId();
          GoogleServices::initSupersonicAds(true);
        },
        [] {
          GameData::userID = GoogleServices::getDeviceId();
          GoogleServices::initSupersonicAds(true);
        });
    GoogleServices::submitPlayDataEnabled = true;
    // The outcome is delivered on a later frame, so callers run frames before they read userID or
    // isSignedIn().
    GoogleServices::gameServicesSignIn();
    GoogleServices::setGameServicesIDsText(kGamesIds);
  }

  const desktop::DesktopAds::Ad& ad(const std::string& id) { return desk->nativeSide()->ads().ads().at(id); }
  // Null while no such panel is up. Ask again after each step that may close the panel instead of
  // keeping the pointer.
  const desktop::DesktopOverlay::Panel* panel(const std::string& id) { return desk->overlay().find(id); }
};

TEST_F(DesktopCycle, PlaysAWholeServicesCycleHeadless) {
  startServices();
  frames(2);

  // Signed in to the local profile, whose id is kept in the data folder.
  ASSERT_TRUE(GoogleServices::isSignedIn());
  const std::string player = GameData::userID;
  // With start position 0, rfind can match only at the front, so the result is 0 exactly when the
  // id begins with "local-".
  EXPECT_EQ(player.rfind("local-", 0), 0u) << player;
  EXPECT_EQ(desktop::DesktopFiles::readObject(desktopOptions.dataFolder / "profile.json")["playerId"],
            player);

  // The score lands in the local leaderboard file, and the leaderboard shows it until tapped.
  GoogleServices::submitScore(1500);
  auto boards = desktop::DesktopFiles::readObject(desktopOptions.dataFolder / "leaderboards.json");
  // Scores are filed by leaderboard id, then by player. A missing key reads as null here and fails
  // the comparison instead of throwing.
  EXPECT_EQ(boards["CgkI_ranks"][player], 1500.0);
  GoogleServices::showLeaderboard(GoogleServices::getGameServicesIdByName("leaderboard_ranks"));
  ASSERT_NE(panel("leaderboard"), nullptr);
  EXPECT_EQ(panel("leaderboard")->lines, (std::vector<std::string>{"1.  You   1500"}));
  // The middle of the 720 by 480 screen.
  tapAt(360, 240);
  EXPECT_EQ(panel("leaderboard"), nullptr);

  // Analytics hits are lines of the local file.
  GoogleServices::sendEvent("GameEvents", "GameStarted", "Event", 1);
  GoogleServices::sendEvent("GameEvents", "GrassLandPlaying", "Event", 1);
  auto hits = lines(desktopOptions.dataFolder / "analytics.jsonl");
  // Must be an ASSERT: the next line reads hits[0], which an empty list does not have.
  ASSERT_EQ(hits.size(), 2u);
  auto first = nlohmann::json::parse(hits[0]);
  EXPECT_EQ(first["hit"], "event");
  EXPECT_EQ(first["category"], "GameEvents");
  EXPECT_EQ(first["action"], "GameStarted");
  EXPECT_EQ(first["label"], "Event");
  EXPECT_EQ(first["value"], 1);
  // Also holds when the key is absent, since operator[] on a non-const JSON object inserts null
  // for it.
  EXPECT_TRUE(first["screenName"].is_null());

  // The menu banner loads, shows at the bottom, refreshes after a minute and goes away.
  wait(1100);
  // The kit sets a load delay of 1000 ms, so the 1100 ms just waited carry the first load past its
  // end.
  EXPECT_TRUE(ad("MENU_BANNER").loaded);
  GoogleServices::showAdBanner(GoogleServices::MENU_BANNER);
  ASSERT_NE(panel("MENU_BANNER"), nullptr);
  const auto& rect = panel("MENU_BANNER")->rect;
  // A smart banner is 50 high at this screen size, so it starts at y 430 and ends at 480.
  EXPECT_EQ(rect.y + rect.height, 480);
  EXPECT_EQ(rect.width, 720);
  EXPECT_NE(desk->overlay().layer()->getChildByName("MENU_BANNER"), nullptr);
  wait(61000);
  // The first show came from showAdBanner and the second from the refresh within the 61 seconds.
  // The panel title carries the same count as "#2".
  EXPECT_EQ(ad("MENU_BANNER").shows, 2);
  EXPECT_EQ(panel("MENU_BANNER")->title, "AD  MENU_BANNER  smart_banner  #2");
  GoogleServices::hideAdBanner(GoogleServices::MENU_BANNER);
  EXPECT_EQ(panel("MENU_BANNER"), nullptr);
  EXPECT_EQ(desk->overlay().layer()->getChildByName("MENU_BANNER"), nullptr);

  // The interstitial covers the screen until its close button is pressed, then loads again.
  ASSERT_TRUE(GoogleServices::isNetworkConnected());
  GoogleServices::showAdBanner(GoogleServices::TRANSITION);
  ASSERT_NE(panel("TRANSITION"), nullptr);
  // Loads are counted when they are requested. The count has therefore risen 600 ms after closing,
  // although the new load's 1000 ms delay can't have run out by then.
  int loadsBefore = ad("TRANSITION").loads;
  // Taken as a copy, because the tap below removes the panel it comes from.
  auto close = panel("TRANSITION")->closeArea;
  tapAt(close.x + close.width / 2, close.y + close.height / 2);
  EXPECT_EQ(panel("TRANSITION"), nullptr);
  wait(600);
  EXPECT_EQ(ad("TRANSITION").loads, loadsBefore + 1);

  // The rewarded video: the game leaves for it, counts down, comes back and is paid.
  ASSERT_TRUE(GoogleServices::supersonicAdsInitialized);
  ASSERT_TRUE(GoogleServices::supersonicAdAvailable);
  EXPECT_EQ(desk->videoNetwork()->userId(), player);
  // Drops the events of start-up, so that the list compared below holds only the leave and the
  // return of the video.
  lifecycle.clear();
  GoogleServices::showRewardVideo();
  // The runtime is inactive during the video, yet wait() still moves the countdown: after 3 of its
  // 5 seconds the panel reads "2", and no coins have been paid.
  EXPECT_FALSE(runtime().active());
  EXPECT_NE(panel(desktop::DesktopRewardedVideo::PANEL_ID), nullptr);
  wait(3000);
  EXPECT_EQ(panel(desktop::DesktopRewardedVideo::PANEL_ID)->lines, (std::vector<std::string>{"2"}));
  EXPECT_EQ(GameData::coins, 0);
  // Together with the 3000 ms above this makes 5100 ms, just past the end of the 5 second video.
  wait(2100);
  EXPECT_EQ(lifecycle, (std::vector<std::string>{"deactivate", "activate"}));
  EXPECT_EQ(panel(desktop::DesktopRewardedVideo::PANEL_ID), nullptr);
  EXPECT_EQ(GameData::coins, 250);
  // The same sum is also held as a pending reward, which can still be taken after the coins were
  // added.
  EXPECT_EQ(GoogleServices::takePendingVideoReward(), 250);
  EXPECT_TRUE(GoogleServices::supersonicAdAvailable) << "the next video is there again";
}

TEST_F(DesktopCycle, FullScreenPanelsAreDrawnWhileTheEngineIsStopped) {
  auto* backend = dynamic_cast<engine::HeadlessBackend*>(engine->backend());
  ASSERT_NE(backend, nullptr);
  engine->stop();
  auto before = backend->framesFinished();
  frames(3);
  EXPECT_EQ(backend->framesFinished(), before) << "a stopped engine draws nothing by itself";
  desk->overlay().showCountdown("rewarded-video", "REWARDED VIDEO", 5);
  frames(3);
  // One picture for each of the three frames, drawn because a full-screen countdown is up.
  EXPECT_EQ(backend->framesFinished(), before + 3);
  desk->overlay().remove("rewarded-video");
  desk->overlay().showBanner("B", "banner", "top", 0, 0, "banner");
  frames(2);
  // A banner is no full-screen panel, so with the engine still stopped the count stays where the
  // countdown left it.
  EXPECT_EQ(backend->framesFinished(), before + 3);
}

// The front panel that stands for a screen in front of the game takes the back key before the stage.
TEST_F(DesktopCycle, TheFrontPanelTakesTheBackKeyBeforeTheGame) {
  int heard = 0;
  // Counts the back presses that get through to the stage; it has to stay 0 as long as a panel
  // takes the key.
  engine->stage().addEventListener(engine::EventType::KEY_DOWN, [&heard](engine::Event&) { ++heard; });
  auto& overlay = desk->overlay();
  std::vector<std::string> closed;
  overlay.showBanner("B", "banner", "bottom", 0, 0, "banner");
  // The callback removes its own panel while the key is still being handled, so the overlay has to
  // bear a panel vanishing under it.
  overlay.showInterstitial("I", "ad", [&] {
    closed.push_back("I");
    overlay.remove("I");
  });
  overlay.showList("L", "LIST", {"a"}, [&] {
    closed.push_back("L");
    overlay.remove("L");
  });
  overlay.showCountdown("C", "VIDEO", 3);  // no back action: the key is taken all the same
  // Shown last, but a notice doesn't hold the key, nor does the banner: the countdown below it is
  // the one that answers.
  overlay.showNotice("N", "passing notice");
  engine->dispatchKey(engine::Keyboard::BACK, true);
  engine->dispatchKey(engine::Keyboard::BACK, false);
  EXPECT_NE(overlay.find("C"), nullptr);
  overlay.remove("C");
  // With the countdown gone, this press closes the list and the next one the interstitial, in
  // reverse order of showing.
  engine->dispatchKey(engine::Keyboard::BACK, true);
  engine->dispatchKey(engine::Keyboard::BACK, false);
  engine->dispatchKey(engine::Keyboard::BACK, true);
  EXPECT_EQ(closed, (std::vector<std::string>{"L", "I"})) << "the later panel first";
  EXPECT_EQ(heard, 0);
  // A press that a panel took must not count as a wish to leave the game either.
  EXPECT_FALSE(engine->runtime().exitRequested());
  // Only the banner and the notice left: the key is the game's again.
  engine->dispatchKey(engine::Keyboard::BACK, true);
  EXPECT_EQ(heard, 1);
  EXPECT_NE(overlay.find("B"), nullptr);
  EXPECT_NE(overlay.find("N"), nullptr);
}

TEST_F(DesktopCycle, OverlayStaysOnTopOfWhatTheGameAddsLater) {
  engine->stage().addChild(std::make_shared<engine::Sprite>());
  desk->overlay().showNotice("notice", "hello");
  // Index -1 asks for the last child, the one drawn on top. The overlay was attached in SetUp,
  // before the sprite was added, and still has to come out last.
  EXPECT_EQ(engine->stage().getChildAt(-1), desk->overlay().layer());
}

}  // namespace
