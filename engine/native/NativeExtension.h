#pragma once

#include <string>

#include "engine/native/NativeValue.h"

namespace engine {

// The native side of an extension context: it answers calls by name at once and posts its
// later answers through the StatusPoster it was given when it was made. Calls come on the
// main thread.
class NativeExtension {
public:
  virtual ~NativeExtension() = default;
  // The immediate result; None when the call has none.
  virtual NativeValue call(const std::string& name, const NativeArgs& args) = 0;
  // The context was disposed: no call follows.
  virtual void dispose() {}
};

}  // namespace engine
