#pragma once

#include <string>

#include "engine/core/Event.h"

namespace engine {

// A status from a native side: two texts, a code and a level. Never bubbles.
class StatusEvent : public Event {
public:
  static constexpr const char* STATUS = "status";

  StatusEvent(std::string code, std::string level)
      : Event(STATUS), code_(std::move(code)), level_(std::move(level)) {}

  const std::string& code() const { return code_; }
  const std::string& level() const { return level_; }

  // The status carried by an event of type "status", or nullptr for any other event.
  static const StatusEvent* from(const Event& event) { return dynamic_cast<const StatusEvent*>(&event); }

private:
  std::string code_;
  std::string level_;
};

}  // namespace engine
