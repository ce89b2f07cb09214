#pragma once

#include <memory>
#include <string>

#include "engine/native/RewardedVideoNetwork.h"

namespace desktop {

class DesktopHost;

// The rewarded-video network on a desktop: initialising always succeeds, a video is
// available while the network is, and watching one is a full-screen countdown with the
// application sent to the background and back around it, then the reward. The back key
// leaves the video early: the game comes back, unpaid.
class DesktopRewardedVideo : public engine::RewardedVideoNetwork {
public:
  static constexpr const char* PANEL_ID = "rewarded-video";

  explicit DesktopRewardedVideo(std::shared_ptr<DesktopHost> host);

  void initRewardedVideo(const std::string& appKey, const std::string& userId) override;
  void showRewardedVideo(const std::string& placementName = {}) override;

  // The desktop's network setting changed.
  void networkChanged();

  bool playing() const { return playing_; }
  const std::string& userId() const { return userId_; }
  const std::string& appKey() const { return appKey_; }

private:
  void setAvailable(bool available);
  void countDown(unsigned video);
  void showCountdown();
  void leave();
  std::shared_ptr<DesktopRewardedVideo> self();

  std::shared_ptr<DesktopHost> host_;
  std::string appKey_;
  std::string userId_;
  bool initialized_ = false;
  bool available_ = false;
  bool playing_ = false;
  int secondsLeft_ = 0;
  // Which video the countdown belongs to: one left early stops its own.
  unsigned video_ = 0;
};

}  // namespace desktop
