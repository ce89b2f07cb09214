/*
 * Forwards achievement requests to the native side under dotted names through GameServices::call,
 * so without a published context nothing is sent; the returned values are dropped, and callers
 * learn no outcome here.
 */
#include "game/googleapi/gameservices/iAchievements.h"

#include "game/googleapi/gameservices/GameServices.h"

namespace quorrin {

using engine::NativeValue;

void iAchievements::show() { GameServices::call("Achievements.show", {nullptr}); }

void iAchievements::reveal(const std::string& id) { GameServices::call("Achievements.reveal", {id}); }

void iAchievements::unlock(const std::string& id) { GameServices::call("Achievements.unlock", {id}); }

void iAchievements::increment(const std::string& id, std::int32_t numSteps) {
  GameServices::call("Achievements.increment", {id, numSteps});
}

}  // namespace quorrin
