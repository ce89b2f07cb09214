#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "engine/core/Event.h"

namespace engine {

// The queue behind a native event source. Shared with whoever posts (possibly from another
// thread); once closed, posts are dropped.
class NativeEventQueue {
public:
  // Any thread. Returns false when the queue is closed.
  bool post(std::unique_ptr<Event> event);
  std::deque<std::unique_ptr<Event>> takeAll();
  void close();
  bool closed() const;

private:
  mutable std::mutex mutex_;
  std::deque<std::unique_ptr<Event>> events_;
  bool closed_ = false;
};

}  // namespace engine
