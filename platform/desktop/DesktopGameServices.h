#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/native/NativeValue.h"

namespace desktop {

class DesktopHost;

// The game-services calls of the native side over the local profile: sign-in and out,
// the leaderboard file and its panel, achievements and events kept for the session.
class DesktopGameServices {
public:
  static constexpr const char* LEADERBOARD_PANEL = "leaderboard";
  static constexpr const char* ACHIEVEMENTS_PANEL = "achievements";

  explicit DesktopGameServices(std::shared_ptr<DesktopHost> host) : host_(std::move(host)) {}

  // The answer of a game-services call, or none for a call that is not one.
  std::optional<engine::NativeValue> call(const std::string& name, const engine::NativeArgs& args);

  bool promptOnStartup() const { return promptOnStartup_; }

private:
  void signIn(bool userAsked);
  void showLeaderboard(const std::string& board);
  void showAchievements();

  struct Achievement {
    bool revealed = false;
    bool unlocked = false;
    int steps = 0;
  };

  std::shared_ptr<DesktopHost> host_;
  bool promptOnStartup_ = false;
  std::map<std::string, Achievement> achievements_;
  std::map<std::string, long long> events_;
};

}  // namespace desktop
