#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/googleapi/gameservices/EventDetails.h"

namespace quorrin {

// The service's events, through the game-services context.
class iEvents {
public:
  // Called by "EVENTS_LOADED": the function given to the last load, or none.
  std::function<void()> funcEventsLoaded;

  void increment(const std::string& id, std::int32_t numSteps);
  void loadEvents(bool forceReload, std::function<void()> eventsLoadedFunction);
  std::vector<EventDetails> getEventsDetails();
};

}  // namespace quorrin
