/*
 * Forwards event counting and loading to the game services by call name, and turns the native list
 * of events into EventDetails.
 */
#include "game/googleapi/gameservices/iEvents.h"

#include "game/googleapi/gameservices/GameServices.h"

namespace quorrin {

using engine::NativeValue;

void iEvents::increment(const std::string& id, std::int32_t numSteps) {
  GameServices::call("Events.increment", {id, numSteps});
}

void iEvents::loadEvents(bool forceReload, std::function<void()> eventsLoadedFunction) {
  // Stored before the call, so it is in place even if the load answers at once.
  funcEventsLoaded = std::move(eventsLoadedFunction);
  GameServices::call("Events.load", {forceReload});
}

std::vector<EventDetails> iEvents::getEventsDetails() {
  std::vector<EventDetails> out;
  const NativeValue answer = GameServices::call("Events.getEventsDetails", {nullptr});
  for (const NativeValue& item : answer.asList())
    out.push_back({item.field("_id").asText(), item.field("_value").asText()});
  return out;
}

}  // namespace quorrin
