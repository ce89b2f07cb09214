#pragma once

#include <memory>
#include <string>

#include "engine/native/NativeEventQueue.h"

namespace engine {

// What a native side holds to answer later: posts statuses to its context. Safe to copy,
// to keep after the context is gone (posts are then dropped) and to use from any thread.
class StatusPoster {
public:
  StatusPoster() = default;
  explicit StatusPoster(std::weak_ptr<NativeEventQueue> queue) : queue_(std::move(queue)) {}

  // Returns false when nobody listens any more (no context, or a disposed one).
  bool post(const std::string& code, const std::string& level) const;
  bool connected() const;

private:
  std::weak_ptr<NativeEventQueue> queue_;
};

}  // namespace engine
