/*
 * Keeps scores as a JSON object of boards, each an object from player to score. Nothing is cached:
 * each call reads the file again, and submit() rewrites it whole when a score improves.
 */
#include "platform/desktop/DesktopLeaderboard.h"

#include <algorithm>

#include "platform/desktop/DesktopFiles.h"

namespace desktop {

void DesktopLeaderboard::submit(const std::string& board, const std::string& player, double score) {
  nlohmann::json all = DesktopFiles::readObject(file_);
  // Indexing adds a null for a new board; the next line turns that, or any other non-object, into
  // an empty object.
  nlohmann::json& scores = all[board];
  if (!scores.is_object()) scores = nlohmann::json::object();
  auto best = scores.find(player);
  // An equal score also returns here, which saves a rewrite.
  if (best != scores.end() && best->is_number() && best->get<double>() >= score) return;
  scores[player] = score;
  DesktopFiles::writeText(file_, all.dump(2) + "\n");
}

std::vector<DesktopLeaderboard::Entry> DesktopLeaderboard::entries(const std::string& board) const {
  nlohmann::json all = DesktopFiles::readObject(file_);
  std::vector<Entry> out;
  auto scores = all.find(board);
  if (scores == all.end() || !scores->is_object()) return out;
  for (auto it = scores->begin(); it != scores->end(); ++it)
    if (it.value().is_number()) out.push_back({it.key(), it.value().get<double>()});
  // Keys iterate in sorted order and the sort is stable, so ties stay in order of player name.
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
  return out;
}

std::vector<std::string> DesktopLeaderboard::boards() const {
  nlohmann::json all = DesktopFiles::readObject(file_);
  std::vector<std::string> out;
  for (auto it = all.begin(); it != all.end(); ++it) out.push_back(it.key());
  return out;
}

}  // namespace desktop
