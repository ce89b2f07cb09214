/*
 * Answers game-services calls from local state. call() dispatches on the name: sign-in goes to the
 * host's profile, scores to the host's leaderboard, and achievements and events to maps in memory.
 * Sign-in and event loading report through statuses posted by the host, while queries answer
 * directly. Scores and the player id depend on being signed in; achievements and events do not.
 */
#include "platform/desktop/DesktopGameServices.h"

#include <cstdio>

#include "platform/desktop/DesktopHost.h"

namespace desktop {

using engine::NativeValue;

namespace {
// The fallback is static because a reference is returned; an absent argument reads as empty text.
const std::string& text(const engine::NativeArgs& args, std::size_t i) {
  static const std::string none;
  return i < args.size() ? args[i].asText() : none;
}

// Prints a whole number without exponent or decimals, so 1234.6 becomes "1235". Text over 31
// characters is cut to fit the buffer.
std::string scoreText(double score) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", score);
  return buf;
}
}  // namespace

std::optional<NativeValue> DesktopGameServices::call(const std::string& name,
                                                     const engine::NativeArgs& args) {
  DesktopProfile& profile = host_->profile();
  if (name == "startGameServices") {
    signIn(false);
  } else if (name == "beginUserInitiatedSignIn") {
    signIn(true);
  } else if (name == "promptUserToSignInOnStartup") {
    promptOnStartup_ = !args.empty() && args[0].asBool();
  } else if (name == "isSignedIn") {
    return NativeValue(profile.signedIn());
  } else if (name == "signOut") {
    profile.signOut();
  } else if (name == "getPlayerId") {
    return NativeValue(profile.signedIn() ? profile.playerId() : std::string());
  } else if (name == "Leaderboards.submitScore") {
    // A board named by null is no board; the service would refuse it.
    if (profile.signedIn() && args.size() >= 2 && args[0].isText())
      host_->leaderboard().submit(args[0].asText(), profile.playerId(), args[1].asReal());
  } else if (name == "Leaderboards.show") {
    showLeaderboard(text(args, 0));
  } else if (name == "Leaderboards.showAll") {
    auto boards = host_->leaderboard().boards();
    // One panel shows one board, so the first name stands for all. With no boards, the empty name
    // finds no entries and the panel says so.
    showLeaderboard(boards.empty() ? std::string() : boards.front());
  } else if (name == "Achievements.show") {
    showAchievements();
  } else if (name == "Achievements.reveal") {
    // Indexing creates the record on first mention, so reveal, unlock and increment need no
    // registration and may come in any order.
    achievements_[text(args, 0)].revealed = true;
  } else if (name == "Achievements.unlock") {
    achievements_[text(args, 0)].unlocked = true;
  } else if (name == "Achievements.increment") {
    achievements_[text(args, 0)].steps += args.size() >= 2 ? args[1].asInt() : 0;
  } else if (name == "Events.increment") {
    events_[text(args, 0)] += args.size() >= 2 ? args[1].asInt() : 0;
  } else if (name == "Events.load") {
    // The counts are already in memory, so there is nothing to wait for before the status is
    // posted.
    host_->post("EVENTS_LOADED", "");
  } else if (name == "Events.getEventsDetails") {
    NativeValue::List list;
    for (const auto& [id, value] : events_) {
      NativeValue record = NativeValue::record();
      // The count goes out as decimal text, not as a number.
      record.set("_id", id).set("_value", std::to_string(value));
      list.push_back(std::move(record));
    }
    return NativeValue(std::move(list));
  } else {
    return std::nullopt;
  }
  return NativeValue();
}

// Posts one status per call, success or failure, so whoever waits for the sign-in gets an answer
// either way.
void DesktopGameServices::signIn(bool userAsked) {
  DesktopProfile& profile = host_->profile();
  // A player who signed out is not signed in again by the start, only by asking.
  if (host_->signInFails() || (!userAsked && profile.signedOutOnPurpose())) {
    host_->post("SIGN_IN_FAIL", "");
    return;
  }
  profile.signIn();
  host_->post("SIGN_IN_SUCCESS", "");
}

void DesktopGameServices::showLeaderboard(const std::string& board) {
  std::vector<std::string> lines;
  // Entries arrive best first, so the rank is simply the position, and equal scores get different
  // ranks. The local player's id is replaced by "You", as in "1.  You   300".
  const std::string me = host_->profile().playerId();
  int rank = 0;
  for (const auto& entry : host_->leaderboard().entries(board))
    lines.push_back(std::to_string(++rank) + ".  " + (entry.player == me ? "You" : entry.player) + "   " +
                    scoreText(entry.score));
  if (lines.empty()) lines.push_back("No scores yet");
  // The close action is stored in a panel of this same overlay, so the reference it captures stays
  // valid for as long as the panel holds it.
  DesktopOverlay& overlay = host_->overlay();
  overlay.showList(LEADERBOARD_PANEL, "LEADERBOARD", std::move(lines),
                   [&overlay] { overlay.remove(LEADERBOARD_PANEL); });
}

void DesktopGameServices::showAchievements() {
  std::vector<std::string> lines;
  // Unlocked wins over a step count, and a count of zero is not shown. An achievement that was
  // only revealed appears as its bare id.
  for (const auto& [id, a] : achievements_)
    lines.push_back(id + (a.unlocked ? "  unlocked"
                          : a.steps  ? "  " + std::to_string(a.steps) + " steps"
                                     : ""));
  if (lines.empty()) lines.push_back("No achievements yet");
  DesktopOverlay& overlay = host_->overlay();
  overlay.showList(ACHIEVEMENTS_PANEL, "ACHIEVEMENTS", std::move(lines),
                   [&overlay] { overlay.remove(ACHIEVEMENTS_PANEL); });
}

}  // namespace desktop
