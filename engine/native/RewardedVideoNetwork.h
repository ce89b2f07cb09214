#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/native/NativeEventSource.h"

namespace engine {

// A rewarded-video ad network reached through its own native side. One object per run,
// made on first use from the registered provider; without a provider it is a network that
// never answers. Its events come between frames like every native event.
class RewardedVideoNetwork : public NativeEventSource {
public:
  static constexpr const char* INIT_SUCCESS = "rewardedVideoInitSuccess";
  // data: the text "true" when a video can be shown now, else "false"
  static constexpr const char* AVAILABILITY_CHANGED = "rewardedVideoAvailabilityChanged";
  static constexpr const char* REWARDED = "rewardedVideoRewarded";

  using Factory = std::function<std::shared_ptr<RewardedVideoNetwork>()>;
  static void registerProvider(Factory factory);
  static void unregisterProvider();

  static RewardedVideoNetwork& instance();
  static bool hasInstance();
  // Drops the run's object (the end of the run, or between tests).
  static void resetInstance();

  virtual void initRewardedVideo(const std::string& appKey, const std::string& userId) = 0;
  virtual void showRewardedVideo(const std::string& placementName = {}) = 0;
  virtual void onResume() {}
  virtual void onPause() {}

protected:
  void postInitSuccess();
  void postAvailabilityChanged(bool available);
  void postRewarded();
};

}  // namespace engine
