#pragma once

#include <memory>

#include "engine/core/Runtime.h"

namespace engine {

// Tells whether a runtime still exists. Native objects often live in statics that may
// outlive the runtime they were made under; they must not touch it once it is gone.
// The watch's token is held only by a listener on the runtime, so it expires exactly
// when the runtime (and with it its listeners) is destroyed.
class RuntimeWatch {
public:
  explicit RuntimeWatch(Runtime* runtime = Runtime::current());
  ~RuntimeWatch();
  RuntimeWatch(const RuntimeWatch&) = delete;
  RuntimeWatch& operator=(const RuntimeWatch&) = delete;

  // The runtime while it lives, else nullptr.
  Runtime* get() const { return alive_.expired() ? nullptr : runtime_; }

private:
  Runtime* runtime_;
  std::weak_ptr<void> alive_;
  ListenerId listener_ = 0;
};

}  // namespace engine
