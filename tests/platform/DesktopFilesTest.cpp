/*
 * Feeds damaged JSON to the readers of the profile, the leaderboards and the settings. The data
 * files must be moved aside unchanged and replaced by fresh ones, while settings text that can't
 * be read falls back to its defaults as a whole.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/settings/ServicesSettings.h"
#include "platform/desktop/DesktopFiles.h"
#include "platform/desktop/DesktopLeaderboard.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/DesktopProfile.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {
// A value nested this deep overflowed the stack when the file was copied or written back.
std::string deeplyNested() {
  // Every bracket is closed again, so the depth alone makes this text unreadable.
  return "{\"playerId\": " + std::string(140000, '[') + std::string(140000, ']') + "}";
}

// Opened as binary so the comparison is byte for byte.
std::string readBack(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DesktopFilesTest : public ::testing::Test {
protected:
  testkit::TempFolder dir{"quorrin-desktopfiles"};
};
}  // namespace

TEST_F(DesktopFilesTest, UnreadableProfilesAndBoardsAreSetAsideAndStartedAfresh) {
  const std::pair<const char*, std::string> cases[] = {
      {"nested 140,000 deep", deeplyNested()},
      {"not JSON", "{\"playerId\": "},
      {"no object", "[\"local-1\"]"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    // Each case starts in an empty folder, otherwise an earlier set-aside file would be there and
    // the name ending in "corrupt-1" could not be counted on.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // profile reads it.
    std::ofstream(dir / "profile.json") << text;
    std::ofstream(dir / "leaderboards.json") << text;
    ::testing::internal::CaptureStderr();
    desktop::DesktopProfile profile(dir);
    profile.signIn();
    desktop::DesktopLeaderboard board(dir / "leaderboards.json");
    // The player id exists only once signIn() has run, which is why the profile comes first.
    board.submit("ranks", profile.playerId(), 100);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(board.entries("ranks").size(), 1u);
    EXPECT_EQ(readBack(dir / "profile.corrupt-1.json"), text) << "kept as it was";
    EXPECT_EQ(readBack(dir / "leaderboards.corrupt-1.json"), text);
    EXPECT_NE(err.find("profile.json is unreadable"), std::string::npos) << err;
    // A new, readable profile.json now stands in the old one's place and holds the id in use.
    EXPECT_EQ(desktop::DesktopFiles::readObject(dir / "profile.json")["playerId"], profile.playerId());
  }
}

TEST_F(DesktopFilesTest, SettingsNestedTooDeepGiveTheDefaults) {
  const std::string text = R"({"storeHost": "play.example", "desktop": {"signInFails": true}, "deep": )" +
                           std::string(140000, '[') + std::string(140000, ']') + "}";
  // storeHost stands before the deep value and is well formed, but is still not taken over: there
  // are no half-read settings. The last check shows that the same key counts in readable text.
  EXPECT_EQ(quorrin::ServicesSettings::fromJson(text).storeHost, quorrin::ServicesSettings{}.storeHost);
  EXPECT_FALSE(desktop::DesktopOptions::fromJson(text).signInFails);
  EXPECT_EQ(quorrin::ServicesSettings::fromJson(R"({"storeHost": "play.example"})").storeHost,
            "play.example");
}
