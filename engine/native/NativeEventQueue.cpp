#include "engine/native/NativeEventQueue.h"

namespace engine {

bool NativeEventQueue::post(std::unique_ptr<Event> event) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  events_.push_back(std::move(event));
  return true;
}

std::deque<std::unique_ptr<Event>> NativeEventQueue::takeAll() {
  std::lock_guard lock(mutex_);
  std::deque<std::unique_ptr<Event>> out;
  out.swap(events_);
  return out;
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
