#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

// Leaderboards kept in one local file: for each board, each player's best score.
class DesktopLeaderboard {
public:
  struct Entry {
    std::string player;
    double score = 0;
  };

  explicit DesktopLeaderboard(std::filesystem::path file) : file_(std::move(file)) {}

  // Keeps the score when it beats the player's best on that board.
  void submit(const std::string& board, const std::string& player, double score);
  // Best first.
  std::vector<Entry> entries(const std::string& board) const;
  std::vector<std::string> boards() const;
  const std::filesystem::path& file() const { return file_; }

private:
  std::filesystem::path file_;
};

}  // namespace desktop
