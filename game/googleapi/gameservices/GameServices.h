#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/native/ExtensionContext.h"
#include "game/googleapi/gameservices/iAchievements.h"
#include "game/googleapi/gameservices/iEvents.h"
#include "game/googleapi/gameservices/iLeaderboards.h"

namespace quorrin {

class Analytics;

// Game services (sign-in, leaderboards, achievements, events) over the shared extension
// context. The sign-in outcome arrives as a status and calls one of the two functions
// given here, on every outcome of the run. Nothing about the sign-in is kept here: the
// native side is asked each time.
class GameServices {
public:
  GameServices(std::shared_ptr<engine::ExtensionContext> context,
               std::function<void()> signInSuccessListener = {},
               std::function<void()> signInFailListener = {});
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  iAchievements Achievements;
  iLeaderboards Leaderboards;
  iEvents Events;

  static void startGameServices();
  static void promptUserToSignInOnStartup(bool enable);
  static void beginUserInitiatedSignIn();
  static bool isSignedIn();
  static void signOut();
  static std::string getPlayerId();

private:
  friend class iAchievements;
  friend class iLeaderboards;
  friend class iEvents;
  friend class Analytics;

  // The context of the game-services object made last; none before it or after it is gone.
  static std::shared_ptr<engine::ExtensionContext>& context();
  // A call on that context; None without one.
  static engine::NativeValue call(const std::string& name, const engine::NativeArgs& args);

  void onStatus(const engine::Event& event);

  std::shared_ptr<engine::ExtensionContext> context_;
  std::function<void()> signInSuccess_;
  std::function<void()> signInFail_;
};

}  // namespace quorrin
