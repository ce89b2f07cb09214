#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/Touch.h"

namespace engine {

class DisplayObject;

// "touch", bubbling. It carries every touch that is down (or hovering) at the
// moment, the unchanged ones as "stationary", and goes to the target of each touch
// that changed; an object on the way of several of them hears it once.
class TouchEvent : public Event {
public:
  explicit TouchEvent(std::vector<Touch> touches, double timestamp = 0.0);

  const std::vector<Touch>& touches() const { return touches_; }
  double timestamp() const { return timestamp_; }

  // The first touch on `target` (or on an object below it) in `phase` (empty: any
  // phase), or null.
  const Touch* getTouch(const DisplayObject* target, const std::string& phase = {}) const;
  std::vector<const Touch*> getTouches(const DisplayObject* target, const std::string& phase = {}) const;
  // Whether a touch on `target` (or below it) is down or hovering, i.e. not ended.
  bool interactsWith(const DisplayObject* target) const;

protected:
  bool enterDispatcher(const EventDispatcher* dispatcher) override;

private:
  std::vector<Touch> touches_;
  double timestamp_;
  std::unordered_set<const EventDispatcher*> visited_;
};

}  // namespace engine
