/*
 * Drives the GoogleServices facade over a scripted native side and checks which native calls it
 * makes, in what order and with which arguments. Most tests call initFacade, clear the calls
 * recorded during start-up, use the facade and compare what was recorded. Answers travel the other
 * way as posted statuses, monitor changes or video network reports, and take effect once a frame
 * has run. The facade keeps its state in statics, so the sequence of calls within a test is part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTestKit.h"
#include "engine/native/RewardedVideoNetwork.h"
#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/utils/FileLogger.h"

using namespace quorrin;
using servicestest::ServicesTest;

namespace {

// The cast is unchecked, so this holds only while the installed network is the scripted one.
servicestest::ScriptedVideoNetwork& video() {
  return static_cast<servicestest::ScriptedVideoNetwork&>(engine::RewardedVideoNetwork::instance());
}

// The leaderboard name appears twice on purpose: a lookup has to give the first entry, CgkI_ranks,
// and not "second".
const char* kGamesIds =
    "<?xml version=\"1.0\"?><resources><string name=\"app_id\">1234</string>"
    "<string name=\"leaderboard_ranks\">CgkI_ranks</string><string name=\"leaderboard_ranks\">second</string>"
    "</resources>";

class Facade : public ServicesTest {};

TEST_F(Facade, BeforeInitEveryOperationAnswersItsDefault) {
  EXPECT_EQ(GoogleServices::getPlayerId(), "Game Services Not Initialized!!!");
  EXPECT_EQ(GoogleServices::getDeviceId(), "Game Services Not Initialized!!!");
  EXPECT_FALSE(GoogleServices::isSignedIn());
  EXPECT_FALSE(GoogleServices::isNetworkConnected());
  EXPECT_EQ(GoogleServices::getGameServicesIdByName("leaderboard_ranks"), "");
  GoogleServices::gameServicesSignIn();
  GoogleServices::gameServicesSignOut();
  // Opened so that the missing init is the only thing left to stop the score below.
  GoogleServices::submitPlayDataEnabled = true;
  GoogleServices::submitScore(100);
  GoogleServices::showLeaderboard("x");
  GoogleServices::unlockAchievement("a");
  GoogleServices::sendEvent("GameEvents", "GameStarted", "Event", 1);
  GoogleServices::showAdBanner(GoogleServices::MENU_BANNER);
  GoogleServices::hideAdBanner(GoogleServices::TRANSITION);
  GoogleServices::openFacebookPage("p", "u");
  GoogleServices::showRewardVideo();
  EXPECT_EQ(native, nullptr) << "no context is made before init";
  // A sign-in tried before init does not use up the first sign-in, so the first one after init
  // still starts game services.
  EXPECT_TRUE(GoogleServices::firstSignIn);
}

TEST_F(Facade, InitWithAdsOnSetsUpEveryServiceInOrder) {
  settings.reachabilityHost = "probe.example";
  // The settings are put in place before init, which passes the host on to the network monitor.
  ServicesSettings::setCurrent(settings);
  initFacade(true);
  ASSERT_NE(native, nullptr);
  // The whole list is compared, so an added, missing or reordered start-up call fails here.
  EXPECT_EQ(native->names(),
            (std::vector<std::string>{"promptUserToSignInOnStartup", "Analytics.createTracker",
                                      "ext_initialize", "ext_load", "ext_load", "ext_load"}));
  EXPECT_TRUE(native->calls[0].args[0].asBool());
  EXPECT_EQ(native->calls[1].args[0].asText(), "UA-TEST");
  EXPECT_TRUE(GoogleServices::gameServicesInitialized);
  EXPECT_TRUE(GoogleServices::analyticsInitialized);
  EXPECT_TRUE(GoogleServices::advertisingInitialized);
  ASSERT_NE(monitor, nullptr);
  EXPECT_TRUE(monitor->started);
  EXPECT_EQ(monitor->host, "probe.example");
  EXPECT_NE(FileLogger::logString().find(":  ***GAME SERVICES INITIALIZED***\n"), std::string::npos);
}

TEST_F(Facade, WithAdsOffAtStartNoAdIsSetUpOrShownForTheRun) {
  initFacade(false);
  EXPECT_EQ(native->names(),
            (std::vector<std::string>{"promptUserToSignInOnStartup", "Analytics.createTracker"}));
  EXPECT_FALSE(GoogleServices::advertisingInitialized);
  // Turning the flag on after init must change nothing. The list stays at the two start-up calls,
  // even after two seconds in which a delayed load or refresh could have run.
  GameData::ads = true;
  for (const char* ad :
       {GoogleServices::MENU_BANNER, GoogleServices::PAUSE_BANNER, GoogleServices::TRANSITION}) {
    GoogleServices::showAdBanner(ad);
    GoogleServices::hideAdBanner(ad);
  }
  runtime.advanceTime(2000);
  EXPECT_EQ(native->names().size(), 2u);
}

TEST_F(Facade, FirstSignInStartsGameServicesLaterOnesAreUserInitiated) {
  initFacade(true);
  native->clear();
  GoogleServices::gameServicesSignIn();
  // A failed first attempt still counts as the first, so the next request is already
  // user-initiated. The third is made while signed in and still reaches the native side; no status
  // answers it, so signIns stays at two.
  postStatus("SIGN_IN_FAIL", "");
  frame();
  GoogleServices::gameServicesSignIn();
  postStatus("SIGN_IN_SUCCESS", "");
  frame();
  GoogleServices::gameServicesSignIn();
  EXPECT_EQ(native->names(), (std::vector<std::string>{"startGameServices", "beginUserInitiatedSignIn",
                                                       "beginUserInitiatedSignIn"}));
  EXPECT_EQ(signIns, (std::vector<std::string>{"fail", "success"}));
}

TEST_F(Facade, ScoreGoesToTheRanksLeaderboardOnlyWhilePlayDataMaySubmit) {
  initFacade(true);
  GoogleServices::setGameServicesIDsText(kGamesIds);
  native->clear();
  // A score submitted while the gate is closed is dropped and not kept for later: after opening
  // it, only the second submission produces a call.
  GoogleServices::submitScore(1500);
  EXPECT_EQ(native->count("Leaderboards.submitScore"), 0);
  GoogleServices::submitPlayDataEnabled = true;
  GoogleServices::submitScore(1500);
  auto calls = native->callsNamed("Leaderboards.submitScore");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0].asText(), "CgkI_ranks") << "the first entry of that name";
  // The score crosses the boundary as a real although it is given as a whole number. The two kinds
  // do not compare equal, so the kind is checked too.
  EXPECT_TRUE(calls[0].args[1].isReal());
  EXPECT_EQ(calls[0].args[1].asReal(), 1500.0);

  // New text replaces the earlier ids and is not merged with them, so the leaderboard name is now
  // unknown.
  GoogleServices::setGameServicesIDsText("<resources><string name=\"app_id\">1</string></resources>");
  GoogleServices::submitScore(100);
  calls = native->callsNamed("Leaderboards.submitScore");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[1].args[0].isNull()) << "no id: the call is made with none";
}

TEST_F(Facade, BannersShowAtTheirPlaceAndRefreshEveryMinute) {
  initFacade(true);
  native->clear();
  GoogleServices::showAdBanner(GoogleServices::MENU_BANNER);
  GoogleServices::showAdBanner(GoogleServices::PAUSE_BANNER);
  // A name that is not a known ad is ignored, both here and when hiding, which leaves two shows
  // and one removal.
  GoogleServices::showAdBanner("SOMETHING_ELSE");
  auto shows = native->callsNamed("ext_show");
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].args[0].asText(), "MENU_BANNER");
  EXPECT_EQ(shows[0].args[5].asText(), "bottom");
  EXPECT_EQ(shows[1].args[0].asText(), "PAUSE_BANNER");
  EXPECT_EQ(shows[1].args[5].asText(), "center");
  EXPECT_EQ(Advertising::getBanner(GoogleServices::MENU_BANNER)->refresh(), 60000);
  GoogleServices::hideAdBanner(GoogleServices::PAUSE_BANNER);
  GoogleServices::hideAdBanner("SOMETHING_ELSE");
  auto removes = native->callsNamed("ext_remove");
  ASSERT_EQ(removes.size(), 1u);
  EXPECT_EQ(removes[0].args[0].asText(), "PAUSE_BANNER");
}

TEST_F(Facade, TransitionShowsOnEveryThirdOnlineRequest) {
  initFacade(true);
  native->clear();
  std::vector<int> shownAt;
  // The first request shows the ad, the next two do not, and the pattern repeats: 1, 4, 7.
  for (int request = 1; request <= 7; ++request) {
    int before = native->count("ext_show");
    GoogleServices::showAdBanner(GoogleServices::TRANSITION);
    if (native->count("ext_show") > before) shownAt.push_back(request);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{1, 4, 7}));
}

TEST_F(Facade, OfflineTransitionRequestsAreNotCounted) {
  initFacade(true);
  native->clear();
  // The monitor's change reaches the facade on a frame, so one has to run before the request is
  // made.
  auto request = [&](bool online) {
    monitor->set(online);
    frame();
    int before = native->count("ext_show");
    GoogleServices::showAdBanner(GoogleServices::TRANSITION);
    return native->count("ext_show") > before;
  };
  // The online requests are the 1st, 3rd, 5th and 6th calls, and the last of them is the fourth
  // online one, so it shows. If offline requests counted, it would be number six and show nothing.
  EXPECT_TRUE(request(true));
  EXPECT_FALSE(request(false));
  EXPECT_FALSE(request(true));
  EXPECT_FALSE(request(false));
  EXPECT_FALSE(request(true));
  EXPECT_TRUE(request(true)) << "the fourth online request";
  EXPECT_NE(
      std::find(traces.begin(), traces.end(), "[Advertising] No network. Not display any advertisement."),
      traces.end());
}

TEST_F(Facade, RewardedVideoInitialisesWithTheUserIdAndFollowsAvailability) {
  initFacade(true);
  // Set before the video set-up, which passes the user id on to the network together with the key.
  GameData::userID = "player-7";
  GoogleServices::initSupersonicAds(true);
  GoogleServices::initSupersonicAds(true);
  ASSERT_EQ(video().inits.size(), 2u);
  EXPECT_EQ(video().inits[1], (std::pair<std::string, std::string>{"video-key", "player-7"}));

  // Availability may be reported before initialisation has succeeded. The flag is set at once, but
  // a video is shown only when both have been reported.
  video().availability(true);
  frame();
  EXPECT_TRUE(GoogleServices::supersonicAdAvailable);
  GoogleServices::showRewardVideo();
  EXPECT_EQ(video().shows, 0) << "not before the network reports its initialisation";
  video().initSucceeds();
  frame();
  EXPECT_TRUE(GoogleServices::supersonicAdsInitialized);
  GoogleServices::showRewardVideo();
  EXPECT_EQ(video().shows, 1);

  GoogleServices shop;
  std::vector<bool> heard;
  shop.addEventListener(GoogleServices::VIDEO_REWARD_AVAILABLE,
                        [&](engine::Event& e) { heard.push_back(*e.dataAs<bool>()); });
  // Only the exact text "true" means available; other case, other words and empty text all mean
  // false. Each of the six reports gives one event, even when the value repeats, and the second
  // set-up above must not double them.
  for (const char* text : {"true", "false", "TRUE", "yes", "", "true"}) video().availabilityText(text);
  frame();
  EXPECT_EQ(heard, (std::vector<bool>{true, false, false, false, false, true}))
      << "listening twice changes nothing";
  video().availability(false);
  frame();
  GoogleServices::showRewardVideo();
  EXPECT_EQ(video().shows, 1);
}

TEST_F(Facade, AvailabilityWithoutAFacadeObjectOnlySetsTheFlag) {
  initFacade(true);
  GoogleServices::initSupersonicAds(true);
  video().availability(true);
  frame();
  EXPECT_TRUE(GoogleServices::supersonicAdAvailable);
  // With no facade object there is nobody to dispatch to, so the report has to work through
  // statics alone.
  EXPECT_EQ(GoogleServices::instance, nullptr);
}

TEST_F(Facade, VideoRewardIsCreditedAndSavedWithNoShopOpen) {
  initFacade(true);
  GoogleServices::initSupersonicAds(true);
  GameData::coins = 40;
  native->clear();
  video().reward();
  frame();
  // The reward is 250 coins: 40 + 250 = 290.
  EXPECT_EQ(GameData::coins, 290);
  // Loaded back from storage, so this proves that the reward was written without waiting for
  // another save.
  auto saved = GameData::storage()->load(GameData::RECORD_NAME);
  ASSERT_EQ(saved.source, engine::LocalStorage::Source::Record);
  EXPECT_EQ(saved.record["savedCoins"], 290);
  auto hits = native->callsNamed("Analytics.sendCustomDimensionMetric");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].args[0].asText(), "Buy");
  EXPECT_EQ(hits[0].args[2].asText(), "1");

  // The confirmation waits for the next shop visit.
  GoogleServices shop;
  EXPECT_EQ(GoogleServices::takePendingVideoReward(), 250);
  // Taking the pending reward clears it, so one reward is confirmed once.
  EXPECT_EQ(GoogleServices::takePendingVideoReward(), 0);
}

TEST_F(Facade, VideoRewardTellsAnOpenShop) {
  initFacade(true);
  GoogleServices::initSupersonicAds(true);
  GoogleServices shop;
  std::vector<std::int32_t> earned;
  shop.addEventListener(GoogleServices::VIDEO_REWARD_EARNED, [&](engine::Event& e) {
    earned.push_back(*e.dataAs<std::int32_t>());
    // The pending amount is already set when the event is dispatched, so an open shop can take it
    // at once and leave nothing for a later visit.
    EXPECT_EQ(GoogleServices::takePendingVideoReward(), 250);
  });
  video().reward();
  frame();
  EXPECT_EQ(earned, (std::vector<std::int32_t>{250}));
  EXPECT_EQ(GameData::coins, 250);
}

TEST_F(Facade, InstanceNamesOnlyALivingObject) {
  auto first = std::make_unique<GoogleServices>();
  EXPECT_EQ(GoogleServices::instance, first.get());
  auto second = std::make_unique<GoogleServices>();
  EXPECT_EQ(GoogleServices::instance, second.get());
  // Destroying an older object must not clear the pointer, which by now names the newer one. Only
  // the end of the object it names sets it to null.
  first.reset();
  EXPECT_EQ(GoogleServices::instance, second.get());
  second.reset();
  EXPECT_EQ(GoogleServices::instance, nullptr);
}

TEST_F(Facade, ShutdownLeavesNoStaticNamingAGoneObject) {
  initFacade(true);
  GoogleServices::gameServicesSignIn();
  GoogleServices::shutdown();
  EXPECT_EQ(GoogleAPI::context, nullptr);
  EXPECT_EQ(GoogleAPI::gameServices, nullptr);
  EXPECT_EQ(GoogleAPI::analytics, nullptr);
  EXPECT_EQ(Advertising::getInstance(), nullptr);
  EXPECT_FALSE(GoogleServices::gameServicesInitialized);
  // The sign-in above used up the flag. Shutdown sets it again, so that the first sign-in after
  // another init starts game services.
  EXPECT_TRUE(GoogleServices::firstSignIn);
  EXPECT_EQ(GoogleServices::getPlayerId(), "Game Services Not Initialized!!!");
}

}  // namespace
