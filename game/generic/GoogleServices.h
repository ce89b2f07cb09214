#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "engine/core/EventDispatcher.h"
#include "game/googleapi/GoogleAPI.h"

namespace quorrin {

// The game's one door to its platform services: game-services sign-in, the leaderboard,
// analytics, the three ads, the rewarded video and the social page. Each service is set up
// once by init(); until then its operations do nothing, answer false or answer
// "Game Services Not Initialized!!!", so screens may call them at any time.
//
// An object of the facade (the shop makes one) is `instance` while it lives: the events
// for the shop are dispatched on it.
class GoogleServices : public engine::EventDispatcher {
public:
  static constexpr const char* VIDEO_REWARD_AVAILABLE = "VIDEO_REWARD_AVAILABLE";
  // A rewarded video paid its coins (already credited and saved); data: the coins (int32_t).
  // The shop confirms it with takePendingVideoReward().
  static constexpr const char* VIDEO_REWARD_EARNED = "VIDEO_REWARD_EARNED";
  static constexpr const char* MENU_BANNER = "MENU_BANNER";
  static constexpr const char* PAUSE_BANNER = "PAUSE_BANNER";
  static constexpr const char* TRANSITION = "TRANSITION";
  static constexpr const char* NOT_INITIALIZED = "Game Services Not Initialized!!!";
  static constexpr const char* LEADERBOARD_ID_NAME = "leaderboard_ranks";
  static constexpr int BANNER_REFRESH_SECONDS = 60;
  static constexpr unsigned TRANSITION_FREQUENCY = 3;

  static inline std::unique_ptr<GoogleAPI> googleAPI;
  static inline bool submitPlayDataEnabled = false;
  static inline bool gameServicesInitialized = false;
  static inline bool analyticsInitialized = false;
  static inline bool advertisingInitialized = false;
  static inline bool supersonicAdsInitialized = false;
  static inline bool supersonicAdAvailable = false;
  static inline bool firstSignIn = true;
  // The facade object made last, while it lives.
  static inline GoogleServices* instance = nullptr;

  GoogleServices();
  ~GoogleServices() override;

  static void init(std::function<void()> signInSuccessFunc = {}, std::function<void()> signInFailFunc = {});

  static void setGameServicesIDs(const pugi::xml_node& xml);
  // The games-ids table as text; false (and an empty table) when it is no XML.
  static bool setGameServicesIDsText(const std::string& text);
  static std::string getGameServicesIdByName(const std::string& name);

  static void gameServicesSignIn();
  static void gameServicesSignOut();
  static bool isSignedIn();
  static std::string getPlayerId();
  static std::string getDeviceId();
  static bool isNetworkConnected();
  static void showLeaderboard(const std::string& id);
  static void submitScore(double score);
  static void showAchievements();
  static void revealAchievement(const std::string& id);
  static void unlockAchievement(const std::string& id);
  static void incrementAchievement(const std::string& id, std::int32_t numSteps);
  static void eventIncrement(const std::string& id, std::int32_t numSteps);

  static void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                        std::int32_t value, const std::optional<std::string>& screenName = std::nullopt);

  static void showAdBanner(const std::string& adName);
  static void hideAdBanner(const std::string& adName);

  static void initSupersonicAds(bool addEventListeners = false);
  static void showRewardVideo();
  static void onResume();
  static void onPause();
  // The coins of video rewards credited since the last call, for the shop to confirm; 0 when none.
  static std::int32_t takePendingVideoReward();

  static void openFacebookPage(const std::string& pageId, const std::string& pageUsername);

  // Ends every service and puts the facade back as it was before init (the end of the run,
  // and between tests).
  static void shutdown();

private:
  static void onVideoAvailabilityChanged(const engine::Event& event);
  static void onVideoRewarded();
};

}  // namespace quorrin
