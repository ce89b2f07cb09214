#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// The queue behind a native event source. Shared with whoever posts (possibly from another
// thread); once closed, posts are dropped.
class NativeEventQueue {
public:
  // Any thread. Returns false when the queue is closed.
  bool post(std::unique_ptr<Event> event);
  // Moves what is queued into `out` (emptied first); the two lists trade their storage,
  // so a steady flow of frames allocates nothing.
  void takeAll(std::vector<std::unique_ptr<Event>>& out);
  void close();
  bool closed() const;

private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Event>> events_;
  bool closed_ = false;
};

}  // namespace engine
