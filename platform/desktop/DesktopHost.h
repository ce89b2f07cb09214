#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/native/StatusPoster.h"
#include "platform/desktop/DesktopLeaderboard.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/DesktopOverlay.h"
#include "platform/desktop/DesktopProfile.h"

namespace desktop {

class DesktopReachability;
class DesktopRewardedVideo;

// The machine-side state that every desktop stand-in shares: the options, the local
// profile and leaderboard, the overlay, the network state, and what a test has scripted.
class DesktopHost : public std::enable_shared_from_this<DesktopHost> {
public:
  explicit DesktopHost(DesktopOptions options);

  const DesktopOptions& options() const { return options_; }
  DesktopProfile& profile() { return profile_; }
  DesktopLeaderboard& leaderboard() { return leaderboard_; }
  DesktopOverlay& overlay() { return overlay_; }
  std::filesystem::path analyticsFile() const { return options_.dataFolder / "analytics.jsonl"; }
  std::filesystem::path sharesFile() const { return options_.dataFolder / "shares.jsonl"; }

  // The later answers of the native side made last go here.
  void setPoster(engine::StatusPoster poster) { poster_ = std::move(poster); }
  bool post(const std::string& code, const std::string& level) const { return poster_.post(code, level); }

  bool networkAvailable() const { return networkAvailable_; }
  // Tells the monitors and the video network of the change.
  void setNetworkAvailable(bool available);
  void addMonitor(const std::shared_ptr<DesktopReachability>& monitor);
  void setVideoNetwork(const std::shared_ptr<DesktopRewardedVideo>& video);

  bool signInFails() const { return signInFails_; }
  void setSignInFails(bool fails) { signInFails_ = fails; }

  // Runs `fn` after `ms` on the runtime; dropped when the host is gone first.
  void after(double ms, std::function<void()> fn);
  // A short notice over the game, taken away after the options' notice time (a newer
  // notice replaces it and keeps its own time).
  void notify(const std::string& text);
  // The application leaves for another screen of the phone and comes back.
  void deactivateApp();
  void activateApp();

  // What a test has asked of the next loads of an ad.
  struct LoadScript {
    int failures = 0;
    bool hang = false;
  };
  std::map<std::string, LoadScript>& loadScripts() { return loadScripts_; }
  // Every call the native side received, by name, in order.
  std::vector<std::string>& callLog() { return callLog_; }

private:
  DesktopOptions options_;
  DesktopProfile profile_;
  DesktopLeaderboard leaderboard_;
  DesktopOverlay overlay_;
  engine::StatusPoster poster_;
  bool networkAvailable_;
  bool signInFails_;
  std::vector<std::weak_ptr<DesktopReachability>> monitors_;
  std::weak_ptr<DesktopRewardedVideo> video_;
  std::map<std::string, LoadScript> loadScripts_;
  std::vector<std::string> callLog_;
  unsigned noticeSerial_ = 0;
};

}  // namespace desktop
