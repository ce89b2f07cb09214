/*
 * Tests the ad layer from two sides: banners and interstitials driven over a recording native
 * side, a test clock and a network monitor, and the adapter rotation on its own. The fixture
 * starts the facade, fetches the three ads under test and clears the recorded calls. Tests then
 * post load or failure statuses, switch the network or advance the clock, and read back ext_load,
 * ext_show and ext_remove. Posted statuses and network switches are followed by a frame before
 * their effect is checked. The AdRotation tests need no facade: they fill an AdSettings and turn
 * it directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ServicesTestKit.h"
#include "game/generic/GoogleServices.h"
#include "game/googleapi/ads/adapter/AdMobAdapter.h"
#include "game/googleapi/ads/adapter/BackFillAdapter.h"
#include "game/googleapi/ads/core/Advertising.h"

namespace quorrin {
// Reaches the rotation with a given network state.
struct AdSettingsProbe {
  static void next(AdSettings& s, bool online) { s.nextAdapter(online); }
};
}  // namespace quorrin

using namespace quorrin;
using servicestest::adLevel;
using servicestest::ServicesTest;

namespace {

class Ads : public ServicesTest {
protected:
  void SetUp() override {
    ServicesTest::SetUp();
    initFacade(true);
    menu = Advertising::getBanner(GoogleServices::MENU_BANNER);
    pause = Advertising::getBanner(GoogleServices::PAUSE_BANNER);
    transition = Advertising::getInterstitial(GoogleServices::TRANSITION);
    // Start-up has already requested loads; dropping those records lets tests count from zero,
    // while the ads themselves are still waiting for a load result.
    native->clear();
  }

  void loaded(const std::string& id, const std::string& size) {
    postStatus("onAdLoaded", adLevel(id, size));
    frame();
  }
  // Runs the clock to `ms` since the runtime started.
  void runTo(double ms) { runtime.advanceTime(ms - runtime.nowMs()); }
  // Matches on the first argument, so it fits only calls that carry the ad id there; a call
  // without arguments has no args[0] to read.
  int callsFor(const std::string& name, const std::string& id) const {
    int n = 0;
    for (const auto& c : native->callsNamed(name)) n += c.args[0].asText() == id;
    return n;
  }

  std::shared_ptr<AdBanner> menu, pause;
  std::shared_ptr<AdInterstitial> transition;
};

// The load arrives at 20 s, so with a 60 s period the refresh is due near 80 s: nothing at 79.9 s,
// one show by 81 s. Had the unready 20 s counted, a show would have come near 60 s.
TEST_F(Ads, VisibleReadyBannerRefreshesAfterItsPeriodOfVisibleReadyTime) {
  menu->show("bottom", 60);
  runTo(20000);  // shown but not ready: this time does not count
  loaded("MENU_BANNER", "smart_banner");
  native->clear();
  runTo(20000 + 59900);
  EXPECT_EQ(callsFor("ext_show", "MENU_BANNER"), 0);
  runTo(20000 + 61000);
  auto shows = native->callsNamed("ext_show");
  ASSERT_EQ(shows.size(), 1u) << "a new ad of the next network, shown in place";
  EXPECT_EQ(shows[0].args[5].asText(), "bottom");
  // The refresh starts another load, so the banner is no longer ready although it was shown again
  // in place.
  EXPECT_FALSE(menu->isReady());
  EXPECT_TRUE(menu->isLoading());
}

// No status is posted, so the loads begun during set-up stay open. The limit falls between 29.9 s
// and 31 s, after which both banners make one new request.
TEST_F(Ads, HangingLoadTurnsToTheNextNetworkAfterTheTimeOut) {
  runTo(29900);
  EXPECT_EQ(native->count("ext_load"), 0);
  runTo(31000);
  EXPECT_EQ(callsFor("ext_load", "MENU_BANNER"), 1);
  EXPECT_EQ(callsFor("ext_load", "PAUSE_BANNER"), 1);
  EXPECT_EQ(callsFor("ext_load", "TRANSITION"), 0) << "interstitials are not timed out";
}

// Visible time is 10 s before the pause and 1 s after it, then 50.5 s more: 61.5 s in all.
// Counting the 60 s in the background would give 71 s at the first check and trigger the refresh
// too early.
TEST_F(Ads, TimeInTheBackgroundCountsTowardsNothing) {
  loaded("MENU_BANNER", "smart_banner");
  menu->show("bottom", 60);
  native->clear();
  runTo(10000);
  runtime.deactivate();
  runtime.advanceTime(60000);
  runtime.activate();
  runtime.advanceTime(1000);
  EXPECT_EQ(native->count("ext_show"), 0);
  EXPECT_EQ(native->count("ext_load"), 0);
  runtime.advanceTime(50500);
  EXPECT_EQ(native->count("ext_show"), 1) << "the 60 s of visible time are reached only now";
}

// The argument is in seconds and refresh() answers in milliseconds. Zero keeps the 45 s set
// before, -1 replaces it with 30 s, and a call that omits the period picks up the changed
// defaultBannerRefresh.
TEST_F(Ads, RefreshArgumentKeepsOrSetsThePeriod) {
  menu->show("bottom", 45);
  EXPECT_EQ(menu->refresh(), 45000);
  menu->show("bottom", 0);
  EXPECT_EQ(menu->refresh(), 45000);
  menu->show("bottom", -1);
  EXPECT_EQ(menu->refresh(), 30000);
  Advertising::defaultBannerRefresh = 12;
  menu->show("");
  EXPECT_EQ(menu->refresh(), 12000);
  EXPECT_EQ(menu->position(), "bottom");
}

TEST_F(Ads, OfflineTurnsStopAfterTwentyUntilTheNetworkReturnsForBannersOnly) {
  monitor->set(false);
  frame();
  // Offline failures turn to the next load at once. Failures 1 to 19 each cause a load, the 20th
  // raises retry() to 20 and stops there, and the last five change nothing.
  for (int i = 0; i < 25; ++i) {
    postStatus("onAdFailedToLoad", adLevel("MENU_BANNER", "smart_banner"));
    postStatus("onAdFailedToLoad", adLevel("TRANSITION", "interstitial"));
  }
  frame();
  EXPECT_EQ(callsFor("ext_load", "MENU_BANNER"), 19);
  EXPECT_EQ(callsFor("ext_load", "TRANSITION"), 19);
  EXPECT_EQ(menu->retry(), 20);
  EXPECT_EQ(transition->retry(), 20);

  monitor->set(true);
  frame();
  EXPECT_EQ(menu->retry(), 0);
  EXPECT_EQ(transition->retry(), 20) << "the interstitial's count is never reset";
  native->clear();
  menu->next();
  transition->next();
  EXPECT_EQ(callsFor("ext_load", "MENU_BANNER"), 1);
  EXPECT_EQ(callsFor("ext_load", "TRANSITION"), 0);
}

// The pause doubles from 2 s to 32 s, and the next step, 64 s, is held at 60 s. A successful load
// puts it back to 2 s.
TEST_F(Ads, FailedLoadOnlineIsRetriedAfterAGrowingPauseResetByALoad) {
  std::vector<double> pauses;
  for (int failure = 0; failure < 7; ++failure) {
    native->clear();
    postStatus("onAdFailedToLoad", adLevel("PAUSE_BANNER", "medium_rectangle"));
    frame();
    EXPECT_EQ(callsFor("ext_load", "PAUSE_BANNER"), 0) << "not at once";
    double start = runtime.nowMs();
    // The clock moves in 100 ms steps, hence the rounding to whole seconds below; the 120 s bound
    // ends the loop if no load comes.
    while (callsFor("ext_load", "PAUSE_BANNER") == 0 && runtime.nowMs() - start < 120000)
      runtime.advanceTime(100);
    pauses.push_back(std::round((runtime.nowMs() - start) / 1000));
  }
  EXPECT_EQ(pauses, (std::vector<double>{2, 4, 8, 16, 32, 60, 60}));
  EXPECT_EQ(pause->retry(), 0) << "online turns are not counted";

  loaded("PAUSE_BANNER", "medium_rectangle");
  native->clear();
  postStatus("onAdFailedToLoad", adLevel("PAUSE_BANNER", "medium_rectangle"));
  frame();
  EXPECT_EQ(pause->pendingRetryPause(), 2000);
}

// With a limit of 2, requests 1, 2 and 3 reach the native side and requests 4 and 5 do not.
TEST_F(Ads, InterstitialMaxCountLetsOneMoreThrough) {
  std::vector<int> shownAt;
  for (int request = 1; request <= 5; ++request) {
    int before = native->count("ext_show");
    transition->show(1, 2);
    if (native->count("ext_show") > before) shownAt.push_back(request);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{1, 2, 3}));
  auto show = native->callsNamed("ext_show").front();
  EXPECT_EQ(show.args[5].asText(), "float");
}

// An offline show() is remembered instead of sent. The returning network alone brings it out here,
// without a load status, and position, offsets and period must survive the wait.
TEST_F(Ads, WaitingBannerComesBackWhereItWasAskedFor) {
  monitor->set(false);
  frame();
  pause->show("center", 60, 5, 7);
  EXPECT_EQ(native->count("ext_show"), 0);
  EXPECT_TRUE(pause->showAfterLoad());
  monitor->set(true);
  frame();
  auto shows = native->callsNamed("ext_show");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].args[5].asText(), "center");
  EXPECT_EQ(shows[0].args[6].asInt(), 5);
  EXPECT_EQ(shows[0].args[7].asInt(), 7);
  EXPECT_EQ(pause->refresh(), 60000);
  EXPECT_FALSE(pause->showAfterLoad());
}

TEST_F(Ads, WaitingBannerShownByItsLoadKeepsItsPlace) {
  monitor->set(false);
  frame();
  pause->show("center", 60);
  // The state changes through setQuietly rather than set, so that the load is what brings the
  // waiting banner out.
  monitor->setQuietly(true);
  loaded("PAUSE_BANNER", "medium_rectangle");
  auto shows = native->callsNamed("ext_show");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].args[5].asText(), "center");
  EXPECT_EQ(pause->refresh(), 60000);
}

// Hiding must cancel the remembered request, so neither the returning network nor the later load
// may show the banner.
TEST_F(Ads, BannerHiddenWhileItWaitsStaysHidden) {
  monitor->set(false);
  frame();
  GoogleServices::showAdBanner(GoogleServices::MENU_BANNER);
  GoogleServices::hideAdBanner(GoogleServices::MENU_BANNER);
  monitor->set(true);
  frame();
  loaded("MENU_BANNER", "smart_banner");
  EXPECT_EQ(native->count("ext_show"), 0);
  EXPECT_FALSE(menu->visible());
}

TEST_F(Ads, ShownBannerGoesOffTheScreenWhenTheNetworkDrops) {
  menu->show();
  ASSERT_TRUE(menu->visible());
  monitor->set(false);
  frame();
  menu->show();
  EXPECT_FALSE(menu->visible());
  EXPECT_EQ(callsFor("ext_remove", "MENU_BANNER"), 1);
  EXPECT_EQ(menu->callCount(), 1) << "the refused request is not counted";
}

// FAIL() returns from the test, so a missing exception also skips the cases after it. Messages are
// compared character by character, including their spelling.
TEST_F(Ads, MisuseThrowsWithItsMessage) {
  try {
    Advertising::getBanner(GoogleServices::MENU_BANNER, "interstitial");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "[Advertising] invalid banner size: interstitial");
  }
  AdSettings some;
  some.add(std::make_shared<AdMobAdapter>("u"));
  try {
    AdBanner outside(some, "X");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(
        e.what(),
        "Please use Advertising.getBanner or Advertisting.getInterstitial to create instance of ads");
  }
  AdSettings none;
  try {
    Advertising::getBanner("EMPTY", "banner", &none);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Please add any adapter");
  }
  EXPECT_NO_THROW(Advertising::getBanner("WIDE", "wide_skyscraper", &some));
  EXPECT_EQ(Advertising::getBanner("NO_SETTINGS"), nullptr);
}

// For a known id the size argument is ignored: the same object comes back and keeps smart_banner.
TEST_F(Ads, ExistingIdReturnsTheBannerMadeEarlier) {
  auto again = Advertising::getBanner(GoogleServices::MENU_BANNER, "banner");
  EXPECT_EQ(again, menu);
  EXPECT_EQ(again->size(), "smart_banner");
  EXPECT_EQ(Advertising::getInterstitial(GoogleServices::TRANSITION), transition);
}

TEST_F(Ads, StaticOperationsOnUnknownIdsOnlyTrace) {
  Advertising::logLevel = 2;
  traces.clear();
  Advertising::showBanner("NOPE", "top");
  Advertising::showInterstitial("NOPE");
  EXPECT_EQ(native->count("ext_show"), 0);
  EXPECT_EQ(traces, (std::vector<std::string>{"[Advertising] Banner id NOPE not exist",
                                              "[Advertising] No interstitial exist",
                                              "[Advertising] Intersitial id NOPE not exist"}));
}

// Both links are set, yet in this fixture the general one is sent as the unit id. The close button
// image was not set here, so its value comes from the adapter.
TEST_F(Ads, BackfillUnitIdIsItsLinkForTheDevice) {
  auto backfill = std::make_shared<BackFillAdapter>("https://house.example/ad", "house_banner.png");
  backfill->androidLink = "market://house";
  AdSettings house;
  house.add(backfill);
  Advertising::getBanner("HOUSE", "banner", &house);
  auto load = native->callsNamed("ext_load").back();
  EXPECT_EQ(load.args[2].asText(), "backfill");
  EXPECT_EQ(load.args[3].asText(), "https://house.example/ad");
  const auto& names = load.args[4].asList()[0].asList();
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[2].asText(), "interstitial");
  EXPECT_EQ(names[7].asText(), "medium_rectangle");
  EXPECT_EQ(load.args[4].asList()[2].field("interstitialCloseButton").asText(), "close_button.png");
}

TEST(AdRotation, EntriesAreSortedByPriority) {
  AdSettings s;
  s.add(std::make_shared<AbstractAdapter>("five"), 5);
  s.add(std::make_shared<AbstractAdapter>("minus"), -1);
  s.add(std::make_shared<AbstractAdapter>("two"), 2);
  std::vector<std::string> order;
  for (const auto& e : s.entries()) order.push_back(e.adapter->network);
  EXPECT_EQ(order, (std::vector<std::string>{"minus", "two", "five"}));
}

// The order is fixed as well as the share: after 1, 2, 0 the rotation takes 2 before 1, so a
// change in how ties are settled shows up here.
TEST(AdRotation, WeightsTwoOneOneTurnInTheirOrder) {
  AdSettings s;
  s.add(std::make_shared<AbstractAdapter>("first"), -1, 2);
  s.add(std::make_shared<AbstractAdapter>("second"), -1, 1);
  s.add(std::make_shared<AbstractAdapter>("third"), -1, 1);
  std::vector<std::size_t> picks;
  for (int turn = 0; turn < 5; ++turn) {
    AdSettingsProbe::next(s, true);
    picks.push_back(s.currentIndex());
  }
  EXPECT_EQ(picks, (std::vector<std::size_t>{1, 2, 0, 2, 1}));
}

// Index 1 is the backfill entry between two AdMob entries; offline, all four turns must land on
// it.
TEST(AdRotation, OfflineOnlyTheNetworkThatNeedsNoneIsTaken) {
  AdSettings s;
  s.add(std::make_shared<AdMobAdapter>("a"));
  s.add(std::make_shared<BackFillAdapter>("link"));
  s.add(std::make_shared<AdMobAdapter>("b"));
  for (int turn = 0; turn < 4; ++turn) {
    AdSettingsProbe::next(s, false);
    EXPECT_EQ(s.currentIndex(), 1u);
  }
  AdSettings single;
  single.add(std::make_shared<AdMobAdapter>("only"), -1, 3);
  AdSettingsProbe::next(single, true);
  EXPECT_EQ(single.currentIndex(), 0u);
  EXPECT_EQ(single.entries()[0].currentWeight, 0) << "one entry: its weight is reset at every turn";
}

}  // namespace
