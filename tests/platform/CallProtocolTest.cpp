/*
 * Pins down the contract between the game's service classes and the native extension: call names,
 * argument kinds and how results are read. Calls go to a recording native side whose answers are
 * set by call name in native->results. The CallProtocol tests run on a started facade,
 * WithoutExtension starts one with no native side behind it, and RatingCalls builds its context by
 * hand. Kinds are compared as one comma-separated string, so the number and order of arguments
 * count as much as their types.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ServicesTestKit.h"
#include "engine/native/NativeDevice.h"
#include "game/generic/GoogleServices.h"
#include "game/googleapi/Analytics.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/googleapi/gameservices/GameServices.h"
#include "game/googleapi/rating/Rating.h"

using namespace quorrin;
using servicestest::ServicesTest;

namespace {

// One row of the protocol table: act must cause exactly one native call called name. Calls it
// makes under other names are not looked at.
struct CallRow {
  const char* name;
  std::function<void()> act;
  const char* kinds;  // the argument kinds, in order; "" for no argument at all
};

// Dereferences the pointer on each use, so it may be called only after initFacade has created the
// game services; the table's lambdas run late enough for that.
GameServices& services() { return *GoogleAPI::gameServices; }

class CallProtocol : public ServicesTest {
protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Set before initFacade so that anything start-up reads about the device already sees Android.
    engine::NativeDevice::setManufacturer("Android");
    initFacade(true);
  }
};

// The rows share one fixture and run in order, so a row can depend on the state left by earlier
// ones: the menu banner is shown before it is removed, and deactivate comes before activate.
TEST_F(CallProtocol, EveryCallHasItsNameAndArgumentKinds) {
  // "null" means a single null argument, while an empty string means none at all. Some kinds
  // differ from what the caller wrote: submitScore with 1500 travels as real, and sendEvent
  // without a screen still sends a fifth argument, null.
  const std::vector<CallRow> rows = {
      {"getDeviceId", [] { GoogleServices::getDeviceId(); }, "null"},
      {"isNetworkConnected", [] { GoogleServices::isNetworkConnected(); }, "null"},
      {"openFacebookPage", [] { GoogleServices::openFacebookPage("page", "user"); }, "text,text"},
      {"startGameServices", [] { GameServices::startGameServices(); }, "null"},
      {"promptUserToSignInOnStartup", [] { GameServices::promptUserToSignInOnStartup(true); }, "boolean"},
      {"beginUserInitiatedSignIn", [] { GameServices::beginUserInitiatedSignIn(); }, "null"},
      {"isSignedIn", [] { GameServices::isSignedIn(); }, "null"},
      {"signOut", [] { GameServices::signOut(); }, "null"},
      {"getPlayerId", [] { GameServices::getPlayerId(); }, "null"},
      {"Achievements.show", [] { services().Achievements.show(); }, "null"},
      {"Achievements.reveal", [] { services().Achievements.reveal("a"); }, "text"},
      {"Achievements.unlock", [] { services().Achievements.unlock("a"); }, "text"},
      {"Achievements.increment", [] { services().Achievements.increment("a", 2); }, "text,int"},
      {"Leaderboards.showAll", [] { services().Leaderboards.showAll(); }, "null"},
      {"Leaderboards.show", [] { services().Leaderboards.show("lb"); }, "text"},
      {"Leaderboards.submitScore", [] { services().Leaderboards.submitScore("lb", 1500); }, "text,real"},
      {"Events.increment", [] { services().Events.increment("e", 3); }, "text,int"},
      {"Events.load", [] { services().Events.loadEvents(true, nullptr); }, "boolean"},
      {"Events.getEventsDetails", [] { services().Events.getEventsDetails(); }, "null"},
      {"Analytics.createTracker", [] { Analytics::createTracker("UA-1"); }, "text"},
      {"Analytics.sendEvent", [] { Analytics::sendEvent("c", "a", "l", 1); }, "text,text,text,int,null"},
      {"Analytics.sendEvent", [] { Analytics::sendEvent("c", "a", "l", 1, "Screen"); },
       "text,text,text,int,text"},
      {"Analytics.sendCustomDimension", [] { Analytics::sendCustomDimension("Buy", 1, "2"); },
       "text,int,text"},
      {"Analytics.sendCustomMetric", [] { Analytics::sendCustomMetric("Buy", 1, 1); }, "text,int,int"},
      {"Analytics.sendCustomDimensionMetric",
       [] { Analytics::sendCustomDimensionMetric("Buy", 1, "2", 1, 1); }, "text,int,text,int,int"},
      {"ext_testMode", [] { Advertising::setTestMode(true); }, "boolean"},
      {"ext_load", [] { Advertising::getBanner(GoogleServices::MENU_BANNER)->next(); },
       "text,text,text,text,list"},
      {"ext_show", [] { GoogleServices::showAdBanner(GoogleServices::MENU_BANNER); },
       "text,text,text,text,list,text,int,int"},
      {"ext_remove", [] { GoogleServices::hideAdBanner(GoogleServices::MENU_BANNER); }, "text"},
      {"ext_destroy", [] { Advertising::destroyBanner(GoogleServices::PAUSE_BANNER); }, "text"},
      {"deactivate", [this] { runtime.deactivate(); }, ""},
      {"activate", [this] { runtime.activate(); }, ""},
  };
  for (const CallRow& row : rows) {
    // Adds the call name to a failure message, since all rows fail on the same source lines.
    SCOPED_TRACE(row.name);
    // Clearing per row keeps calls from start-up and earlier rows out of the count.
    native->clear();
    row.act();
    auto calls = native->callsNamed(row.name);
    // Must be an ASSERT, because the next line reads calls[0]; it also ends the whole table at the
    // first row with a wrong count.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kinds(), row.kinds);
  }
}

// Nothing is cleared after initFacade, so the records still hold start-up itself: one
// ext_initialize and three loads, in the order menu banner, pause banner, interstitial.
TEST_F(CallProtocol, InitializeTakesNoArgumentAndLoadsCarryTheAdapterDescriptor) {
  auto init = native->callsNamed("ext_initialize");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].kinds(), "");

  auto loads = native->callsNamed("ext_load");
  ASSERT_EQ(loads.size(), 3u);
  const auto& args = loads[0].args;
  EXPECT_EQ(args[0].asText(), "MENU_BANNER");
  EXPECT_EQ(args[1].asText(), "smart_banner");
  EXPECT_EQ(args[2].asText(), "admob");
  EXPECT_EQ(args[3].asText(), "menu-unit");
  // The descriptor has three parts: field names, their types in the same order, and a record
  // holding the values. A field added to an adapter must appear in all three.
  const auto& descriptor = args[4].asList();
  ASSERT_EQ(descriptor.size(), 3u);
  EXPECT_EQ(descriptor[0],
            engine::NativeValue::textList({"network", "adUnitId", "enableLocation", "testDevices"}));
  EXPECT_EQ(descriptor[1], engine::NativeValue::textList({"string", "string", "boolean", "array_string"}));
  EXPECT_EQ(descriptor[2].field("adUnitId").asText(), "menu-unit");
  EXPECT_TRUE(descriptor[2].field("enableLocation").isBool());
  EXPECT_TRUE(descriptor[2].field("testDevices").isList());
  EXPECT_EQ(loads[1].args[1].asText(), "medium_rectangle");
  EXPECT_EQ(loads[2].args[0].asText(), "TRANSITION");
  EXPECT_EQ(loads[2].args[1].asText(), "interstitial");
}

// Results are not converted: the number 42 does not become text, and neither "yes" nor the integer
// 1 counts as true. A wrong kind or null reads as an empty string or false, and the second half
// shows that matching kinds pass through.
TEST_F(CallProtocol, ImmediateResultsOfTheWrongKindReadEmpty) {
  native->results["getDeviceId"] = std::int32_t{42};
  native->results["isNetworkConnected"] = "yes";
  native->results["getPlayerId"] = engine::NativeValue::null();
  native->results["isSignedIn"] = std::int32_t{1};
  EXPECT_EQ(GoogleServices::getDeviceId(), "");
  EXPECT_FALSE(GoogleServices::isNetworkConnected());
  EXPECT_EQ(GoogleServices::getPlayerId(), "");
  EXPECT_FALSE(GoogleServices::isSignedIn());

  native->results["getDeviceId"] = "device-1";
  native->results["isNetworkConnected"] = true;
  EXPECT_EQ(GoogleServices::getDeviceId(), "device-1");
  EXPECT_TRUE(GoogleServices::isNetworkConnected());
}

// The list keeps its length: an entry that is not a record still yields an element, so three come
// back. A record without _value reads it as empty text.
TEST_F(CallProtocol, EventDetailsComeBackAsRecords) {
  engine::NativeValue a = engine::NativeValue::record();
  a.set("_id", "e1").set("_value", "4");
  engine::NativeValue b = engine::NativeValue::record();
  b.set("_id", "e2");
  native->results["Events.getEventsDetails"] = engine::NativeValue::list({a, b, "junk"});
  auto details = services().Events.getEventsDetails();
  ASSERT_EQ(details.size(), 3u);
  EXPECT_EQ(details[0]._id, "e1");
  EXPECT_EQ(details[0]._value, "4");
  EXPECT_EQ(details[1]._value, "");
}

class WithoutExtension : public ServicesTest {
protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Takes effect only because initFacade has not run yet; the test calls it after this set-up.
    createExtension = false;
  }
};

// The facade still reports game services as initialized with a null context, so callers cannot use
// that flag to tell whether a native side exists. The calls without an expectation need only
// return.
TEST_F(WithoutExtension, EveryOperationDoesNothingAndQueriesAnswerEmpty) {
  engine::ExtensionContext::unregisterExtension(GoogleAPI::EXTENSION_ID);
  initFacade(true);
  EXPECT_EQ(GoogleAPI::context, nullptr);
  EXPECT_TRUE(GoogleServices::gameServicesInitialized);
  EXPECT_EQ(GoogleServices::getDeviceId(), "");
  EXPECT_EQ(GoogleServices::getPlayerId(), "");
  EXPECT_FALSE(GoogleServices::isSignedIn());
  EXPECT_FALSE(GoogleServices::isNetworkConnected());
  EXPECT_FALSE(Analytics::createTracker("UA"));
  EXPECT_TRUE(GoogleAPI::gameServices->Events.getEventsDetails().empty());
  EXPECT_FALSE(Advertising::isSupported());
  EXPECT_FALSE(Advertising::internetAvailabile());
  EXPECT_EQ(Advertising::getBanner("MENU_BANNER"), nullptr);
  GoogleServices::gameServicesSignIn();
  GoogleServices::showAdBanner(GoogleServices::MENU_BANNER);
  GoogleServices::showAdBanner(GoogleServices::TRANSITION);
  GoogleServices::sendEvent("GameEvents", "GameStarted", "Event", 1);
  // Gives any delayed sign-in outcome a second to arrive before checking that none was reported.
  runtime.advanceTime(1000);
  EXPECT_TRUE(signIns.empty());
  // The events function is kept even without a context.
  bool loaded = false;
  // The callback is stored but not run, since no native side answers.
  GoogleAPI::gameServices->Events.loadEvents(false, [&] { loaded = true; });
  EXPECT_TRUE(static_cast<bool>(GoogleAPI::gameServices->Events.funcEventsLoaded));
  EXPECT_FALSE(loaded);
}

}  // namespace

namespace {

class RatingCalls : public ServicesTest {};

// Before any Rating exists the static calls must cope with a null instance: the query answers
// false and the prompt simply returns.
TEST_F(RatingCalls, PropertiesGoThroughTheGenericOrTheTypedCalls) {
  EXPECT_FALSE(Rating::ratedAnyVersion()) << "no rating object yet";
  Rating::promptForRating();

  auto context = engine::ExtensionContext::create(GoogleAPI::EXTENSION_ID);
  ASSERT_NE(native, nullptr);
  native->results["getProperty"] = 4.0;
  {
    // The object registers itself as Rating::instance, and leaving the block clears it again. The
    // exact list of names below also shows that constructing it makes no native call.
    Rating rating(context);
    EXPECT_EQ(Rating::instance, &rating);
    EXPECT_EQ(Rating::usesCount(), 4.0);
    Rating::setMessageTitle("Rate us");
    Rating::setPreviewMode(true);
    Rating::openRatingsPage();
    EXPECT_EQ(native->names(), (std::vector<std::string>{"getProperty", "setProperty", "setProperty",
                                                         "openRatingsPageInAppStore"}));
    EXPECT_EQ(native->calls[1].kinds(), "text,text");
    EXPECT_EQ(native->calls[2].kinds(), "text,boolean");
    EXPECT_EQ(native->calls[3].kinds(), "");
  }
  EXPECT_EQ(Rating::instance, nullptr);

  // With this system name, properties go through calls named for their type instead of getProperty
  // and setProperty; the day count 3 is sent as real.
  engine::NativeDevice::setOperatingSystem("iPhone OS 9.3");
  native->clear();
  Rating iphone(context);
  Rating::setDaysUntilPrompt(3);
  Rating::appStoreCountry();
  EXPECT_EQ(native->names(), (std::vector<std::string>{"setPropertyNumber", "getPropertyString"}));
  EXPECT_EQ(native->calls[0].kinds(), "text,real");
}

}  // namespace
