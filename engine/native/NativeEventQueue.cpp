/*
 * Passes events between threads, with one mutex over both the list and the closed flag.
 */
#include "engine/native/NativeEventQueue.h"

namespace engine {

bool NativeEventQueue::post(std::unique_ptr<Event> event) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  events_.push_back(std::move(event));
  return true;
}

void NativeEventQueue::takeAll(std::vector<std::unique_ptr<Event>>& out) {
  // Cleared before locking, so destroying old events does not hold up a poster.
  out.clear();
  std::lock_guard lock(mutex_);
  out.swap(events_);
}

void NativeEventQueue::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  events_.clear();
}

bool NativeEventQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace engine
