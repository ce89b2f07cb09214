#pragma once

#include "engine/core/Event.h"

namespace engine {

// "keyDown" or "keyUp", dispatched on the stage (it does not bubble). For the back
// key a listener that calls preventDefault() keeps the application from leaving.
class KeyboardEvent : public Event {
public:
  KeyboardEvent(const std::string& type, int keyCode) : Event(type, false), keyCode_(keyCode) {}
  int keyCode() const { return keyCode_; }

private:
  int keyCode_;
};

}  // namespace engine
