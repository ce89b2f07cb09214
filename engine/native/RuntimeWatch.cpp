/*
 * Ties a token to a do-nothing listener on the runtime, and removes that listener if the watch
 * ends first.
 */
#include "engine/native/RuntimeWatch.h"

namespace engine {

namespace {
const char* const kWatchEvent = "nativeRuntimeWatch";
}

RuntimeWatch::RuntimeWatch(Runtime* runtime) : runtime_(runtime) {
  // Without a runtime alive_ stays empty, which counts as expired, so get() answers nullptr.
  if (!runtime_) return;
  auto token = std::make_shared<int>(0);
  alive_ = token;
  listener_ = runtime_->addEventListener(kWatchEvent, [token](Event&) {});
}

RuntimeWatch::~RuntimeWatch() {
  if (Runtime* rt = get()) rt->removeEventListener(kWatchEvent, listener_);
}

}  // namespace engine
