#pragma once

#include <memory>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/native/NativeEventQueue.h"
#include "engine/native/RuntimeWatch.h"

namespace engine {

// An event dispatcher fed by a native side. Events may be posted from any thread; they are
// dispatched on the main thread at the start of a frame (before timers and enter-frame),
// one at a time, in posting order. An event posted while others are being delivered waits
// for the next frame.
class NativeEventSource : public EventDispatcher {
public:
  explicit NativeEventSource(Runtime* runtime = Runtime::current());
  ~NativeEventSource() override;

  void postEvent(std::unique_ptr<Event> event);
  // Dispatches what is queued now; the runtime calls it every frame.
  void deliverPending();
  // Stops delivery for good: queued and later events are dropped.
  void closeEvents();

  std::shared_ptr<NativeEventQueue> queue() const { return queue_; }

private:
  std::shared_ptr<NativeEventQueue> queue_ = std::make_shared<NativeEventQueue>();
  std::vector<std::unique_ptr<Event>> spare_;
  bool inDelivery_ = false;
  RuntimeWatch runtime_;
  ListenerId frameHandler_ = 0;
};

}  // namespace engine
