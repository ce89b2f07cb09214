/*
 * Lets listeners filter a snapshot of touches by object and phase, and remembers which dispatchers
 * the event has entered.
 */
#include "engine/input/TouchEvent.h"

namespace engine {

TouchEvent::TouchEvent(std::vector<Touch> touches, double timestamp)
    : Event(EventType::TOUCH, true), touches_(std::move(touches)), timestamp_(timestamp) {}

// The result points into touches_, so it must not outlive the event.
const Touch* TouchEvent::getTouch(const DisplayObject* target, const std::string& phase) const {
  for (const Touch& t : touches_)
    if ((phase.empty() || t.phase() == phase) && t.isTouching(target)) return &t;
  return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target,
                                                 const std::string& phase) const {
  std::vector<const Touch*> out;
  for (const Touch& t : touches_)
    if ((phase.empty() || t.phase() == phase) && t.isTouching(target)) out.push_back(&t);
  return out;
}

bool TouchEvent::interactsWith(const DisplayObject* target) const {
  for (const Touch& t : touches_)
    if (t.phase() != TouchPhase::ENDED && t.isTouching(target)) return true;
  return false;
}

// The set is never emptied: when one event object is dispatched to several targets, an ancestor
// they share is new only the first time.
bool TouchEvent::enterDispatcher(const EventDispatcher* dispatcher) {
  return visited_.insert(dispatcher).second;
}

}  // namespace engine
