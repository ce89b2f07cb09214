/*
 * Follows native statuses from the extension to the code that reacts to them: sign-in functions,
 * event loading, ad listeners and the trace output. A status is posted with a code and a level
 * text, and nothing is expected to happen until a frame has run. The later tests cover work that
 * depends on time or on repeated attempts, namely the delayed reload of the interstitial and the
 * late creation of the analytics tracker.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTestKit.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/googleapi/Analytics.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/googleapi/ads/events/AdEvent.h"

using namespace quorrin;
using servicestest::adLevel;
using servicestest::ServicesTest;

namespace {

// Starts the whole facade with ads on and trace level 1, so each test begins with an extension to
// post through.
class StatusRouting : public ServicesTest {
protected:
  void SetUp() override {
    ServicesTest::SetUp();
    initFacade(true);
    Advertising::logLevel = 1;
  }

  // Records every AdEvent of the given types as "type:ad id" ("-" for none).
  void watchAdEvents(std::initializer_list<const char*> types) {
    for (const char* type : types)
      Advertising::getInstance()->addEventListener(type, [this](engine::Event& e) {
        const AdEvent* ad = AdEvent::from(e);
        // The dash covers both an event that is not an AdEvent and an AdEvent that carries no ad.
        adEvents.push_back(e.type() + ":" + (ad && ad->ad() ? ad->ad()->id() + "/" + ad->ad()->size() : "-"));
        order.push_back("ads");
      });
  }

  std::vector<std::string> adEvents;
  std::vector<std::string> order;
};

TEST_F(StatusRouting, SignInStatusReachesGameServicesFirstThenTheAdManagerWithNoAd) {
  // The facade from SetUp reports to signIns. It is shut down and started again with functions
  // that write to order, the list the ad listener also writes to, so the two can be compared.
  GoogleServices::shutdown();
  GameData::ads = true;
  GoogleServices::init([this] { order.push_back("services"); }, [this] { order.push_back("fail"); });
  watchAdEvents({"SIGN_IN_SUCCESS"});
  postStatus("SIGN_IN_SUCCESS", "");
  frame();
  EXPECT_EQ(order, (std::vector<std::string>{"services", "ads"}));
  EXPECT_EQ(adEvents, (std::vector<std::string>{"SIGN_IN_SUCCESS:-"}));
}

TEST_F(StatusRouting, EverySignInOutcomeCallsItsFunction) {
  postStatus("SIGN_IN_FAIL", "");
  // Both statuses wait for the same frame and are delivered in the order they were posted.
  postStatus("SIGN_IN_SUCCESS", "");
  frame();
  postStatus("SIGN_IN_SUCCESS", "whatever");
  postStatus("UNKNOWN_CODE", "");
  frame();
  EXPECT_EQ(signIns, (std::vector<std::string>{"fail", "success", "success"}));
}

TEST_F(StatusRouting, EventsLoadedCallsTheLastLoadsFunctionOnly) {
  postStatus("EVENTS_LOADED", "");
  frame();  // before any load: nothing to call
  std::vector<std::string> loads;
  GoogleAPI::gameServices->Events.loadEvents(false, [&] { loads.push_back("first"); });
  // The second load takes the place of the first one's function, so a single status calls only the
  // second.
  GoogleAPI::gameServices->Events.loadEvents(true, [&] { loads.push_back("second"); });
  postStatus("EVENTS_LOADED", "");
  frame();
  EXPECT_EQ(loads, (std::vector<std::string>{"second"}));
}

TEST_F(StatusRouting, AdStatusesNameTheirAdByUidAndSize) {
  watchAdEvents({"onAdDidPresent"});
  // The uid alone is not enough. A banner is found by either banner size and reports its own, so
  // "banner" still gives MENU_BANNER/smart_banner, while the interstitial is not found under a
  // banner size. A level that cannot be read does not stop the event; it arrives without an ad.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {adLevel("TRANSITION", "interstitial"), "onAdDidPresent:TRANSITION/interstitial"},
      {adLevel("TRANSITION", "smart_banner"), "onAdDidPresent:-"},
      {adLevel("MENU_BANNER", "smart_banner"), "onAdDidPresent:MENU_BANNER/smart_banner"},
      {adLevel("MENU_BANNER", "banner"), "onAdDidPresent:MENU_BANNER/smart_banner"},
      {adLevel("NOBODY", "banner"), "onAdDidPresent:-"},
      {"{\"uid\":\"MENU_BANNER\"}", "onAdDidPresent:-"},
      {"{\"uid\":7,\"size\":\"banner\"}", "onAdDidPresent:-"},
      {"[1,2]", "onAdDidPresent:-"},
      {"not json at all", "onAdDidPresent:-"},
  };
  for (const auto& [level, expected] : cases) {
    SCOPED_TRACE(level);
    adEvents.clear();
    postStatus("onAdDidPresent", level);
    frame();
    EXPECT_EQ(adEvents, (std::vector<std::string>{expected}));
  }
}

TEST_F(StatusRouting, LoggingIsOnlyATrace) {
  watchAdEvents({"LOGGING"});
  // Drops whatever was traced while the facade started.
  traces.clear();
  postStatus("LOGGING", "native says hi");
  frame();
  EXPECT_TRUE(adEvents.empty());
  EXPECT_EQ(traces, (std::vector<std::string>{"[Advertising] <LOG> native says hi"}));
}

TEST_F(StatusRouting, TracesAboveTheTraceLevelAreNotWritten) {
  Advertising::logLevel = 0;
  traces.clear();
  postStatus("onAdDidPresent", adLevel("MENU_BANNER", "smart_banner"));
  postStatus("LOGGING", "hidden");
  frame();
  EXPECT_TRUE(traces.empty());
  Advertising::logLevel = 1;
  // The level text is traced as it came, even though it is no JSON.
  postStatus("onAdDidPresent", "x");
  frame();
  EXPECT_EQ(traces, (std::vector<std::string>{"[Advertising] <EVENT> onAdDidPresent x"}));
}

TEST_F(StatusRouting, WillDismissReloadsTheInterstitialHalfASecondLaterAndIgnoresBanners) {
  // Forgets the loads made at start-up, so the count below holds only reloads.
  native->clear();
  postStatus("onAdWillDismiss", adLevel("MENU_BANNER", "smart_banner"));
  postStatus("onAdWillDismiss", adLevel("TRANSITION", "interstitial"));
  frame();
  // 480 falls short of the half second and 480 + 40 = 520 is past it. Exactly one load by then
  // also shows that the banner's status caused none.
  runtime.advanceTime(480);
  EXPECT_EQ(native->count("ext_load"), 0);
  runtime.advanceTime(40);
  auto loads = native->callsNamed("ext_load");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].args[0].asText(), "TRANSITION");
}

// Unlike StatusRouting this does not start the facade, so native stays null until a test builds
// the API itself.
class AnalyticsTracker : public ServicesTest {};

TEST_F(AnalyticsTracker, TrackerMadeLateSendsFromThatHitOn) {
  createExtension = true;
  GameData::ads = false;
  GoogleServices::shutdown();
  // The context exists before analytics is built, so its answers can be set up first.
  GoogleServices::googleAPI = std::make_unique<GoogleAPI>();
  ASSERT_NE(native, nullptr);
  // Building analytics uses up the first false, Hit1 and Hit2 the next two, and Hit3 gets true.
  // That makes four attempts and three hits sent, Hit3 to Hit5; the two early hits are lost, not
  // kept for later.
  native->resultQueue["Analytics.createTracker"] = {false, false, false, true};
  GoogleServices::googleAPI->initGameServices();
  GoogleServices::googleAPI->initAnalytics("UA-LATE");
  EXPECT_FALSE(Analytics::trackerExists());
  for (int hit = 1; hit <= 5; ++hit)
    Analytics::sendEvent("GameEvents", "Hit" + std::to_string(hit), "Event", hit);
  auto sent = native->callsNamed("Analytics.sendEvent");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].args[1].asText(), "Hit3");
  EXPECT_EQ(sent[2].args[1].asText(), "Hit5");
  EXPECT_EQ(native->count("Analytics.createTracker"), 4);
  for (const auto& c : native->callsNamed("Analytics.createTracker"))
    EXPECT_EQ(c.args[0].asText(), "UA-LATE");
}

TEST_F(AnalyticsTracker, WithoutGameServicesNothingIsTried) {
  // No GoogleAPI exists here, so neither the constructor nor the metric may cause an extension to
  // be made.
  Analytics analytics("UA-X");
  Analytics::sendCustomMetric("Buy", 1, 1);
  EXPECT_EQ(native, nullptr);
  EXPECT_FALSE(Analytics::trackerExists());
}

}  // namespace
