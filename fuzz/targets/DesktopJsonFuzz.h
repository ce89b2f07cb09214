#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/DesktopFiles.h"
#include "platform/desktop/DesktopLeaderboard.h"
#include "platform/desktop/DesktopProfile.h"

namespace quorrinfuzz {

// Each input is written as both profile.json and leaderboards.json of a scratch data folder, which the
// desktop profile and leaderboard then read, change and write back.
class DesktopJsonFuzz {
public:
  DesktopJsonFuzz() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorrin-fuzz-desktop-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder_ = pattern;
  }
  ~DesktopJsonFuzz() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  int feed(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    std::filesystem::create_directories(folder_, ec);
    for (const char* name : {"profile.json", "leaderboards.json"})
      std::ofstream(folder_ / name, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    desktop::DesktopProfile profile(folder_);
    profile.signIn();
    desktop::DesktopLeaderboard board(folder_ / "leaderboards.json");
    for (const std::string& name : board.boards()) board.entries(name);
    board.submit("leaderboard_ranks", profile.playerId(), 1500);
    board.entries("leaderboard_ranks");
    profile.signOut();
    return 0;
  }

private:
  std::filesystem::path folder_;
};

}  // namespace quorrinfuzz
