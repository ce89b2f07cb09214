/*
 * Checks how settings are read from JSON text and from a file, which path they are looked for
 * under, and how the static id table answers lookups. The settings cases compare returned objects,
 * while the last test drives shared state: it needs an empty table at the start, loads it, fails a
 * second load and clears it for whatever runs next.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/googleapi/gameservices/GameIds.h"
#include "game/settings/ServicesSettings.h"

using quorrin::GameIds;
using quorrin::ServicesSettings;

namespace {

TEST(ServicesSettingsFile, ReadsItsKeysAndIgnoresTheRest) {
  auto s = ServicesSettings::fromJson(R"({
    "analyticsTrackingId": "UA-1", "menuBannerAdUnitId": "m", "pauseBannerAdUnitId": "p",
    "interstitialAdUnitId": "i", "rewardedVideoAppKey": 7, "facebookPageId": "fb",
    "facebookPageUsername": "quorrin", "storeHost": "play.example", "storeAppId": "com.example.quorrin",
    "unknown": true})");
  EXPECT_EQ(s.analyticsTrackingId, "UA-1");
  EXPECT_EQ(s.interstitialAdUnitId, "i");
  EXPECT_EQ(s.rewardedVideoAppKey, "") << "a value of the wrong type keeps the default";
  EXPECT_EQ(s.storeLink(), "https://play.example/store/apps/details?id=com.example.quorrin");
  EXPECT_EQ(ServicesSettings::fromJson("[1]").facebookPageId, "");
  EXPECT_EQ(ServicesSettings{}.storeLink(),
            "https://play.google.com/store/apps/details?id=com.rorududedovori.quorrin");
  EXPECT_EQ(ServicesSettings::fromJson(R"({"storeHost": ""})").storeLink(), "");
}

TEST(ServicesSettingsFile, TheRepositoryHoldsTheDefaults) {
  auto s = ServicesSettings::load(std::string(QUORRIN_SOURCE_DIR) + "/config/settings.json");
  for (const std::string* value : {&s.analyticsTrackingId, &s.menuBannerAdUnitId, &s.pauseBannerAdUnitId,
                                   &s.interstitialAdUnitId, &s.rewardedVideoAppKey, &s.facebookPageId,
                                   &s.facebookPageUsername, &s.reachabilityHost})
    EXPECT_EQ(*value, "");
  // Compared with the built-in defaults, so changing the store values in only one of the two
  // places fails here.
  EXPECT_EQ(s.storeLink(), ServicesSettings{}.storeLink());
  // A file that cannot be opened yields a settings object, not an exception.
  EXPECT_EQ(ServicesSettings::load("/nonexistent/settings.json").analyticsTrackingId, "");
}

TEST(ServicesSettingsFile, LivesInTheUsersConfigurationFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied first, because setenv may invalidate the pointer getenv returned.
  std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(ServicesSettings::defaultPath(), "/tmp/cfg/quorrin/settings.json");
  // An unset variable is removed again instead of being left empty; the check above is an EXPECT,
  // so this runs even when it fails.
  if (saved)
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST(GamesIds, FirstEntryOfTheNameWinsAndMissingAnswersNoText) {
  EXPECT_EQ(GameIds::getIdByName("leaderboard_ranks"), "") << "before any table";
  ASSERT_TRUE(GameIds::initializeFromText(
      "<resources><string name=\"app_id\">1</string><string name=\"leaderboard_ranks\">first</string>"
      "<string name=\"leaderboard_ranks\">second</string></resources>"));
  EXPECT_EQ(GameIds::getIdByName("leaderboard_ranks"), "first");
  EXPECT_EQ(GameIds::getIdByName("achievement_x"), "");
  EXPECT_FALSE(GameIds::initializeFromText("<resources><string"));
  // app_id was "1" after the first load: a failed load also drops the earlier table.
  EXPECT_EQ(GameIds::getIdByName("app_id"), "");
  GameIds::clear();
}

}  // namespace
