/*
 * Forwards the leaderboard calls to the game services one for one, keeping no state and dropping
 * what they return.
 */
#include "game/googleapi/gameservices/iLeaderboards.h"

#include "game/googleapi/gameservices/GameServices.h"

namespace quorrin {

using engine::NativeValue;

namespace {
// Shared by show() and submitScore(), so an empty id takes the same form in both.
NativeValue idOrNull(const std::string& id) { return id.empty() ? NativeValue::null() : NativeValue(id); }
}  // namespace

void iLeaderboards::showAll() { GameServices::call("Leaderboards.showAll", {nullptr}); }

void iLeaderboards::show(const std::string& id) { GameServices::call("Leaderboards.show", {idOrNull(id)}); }

void iLeaderboards::submitScore(const std::string& id, double score) {
  GameServices::call("Leaderboards.submitScore", {idOrNull(id), score});
}

}  // namespace quorrin
