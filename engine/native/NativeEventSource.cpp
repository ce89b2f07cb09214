#include "engine/native/NativeEventSource.h"

namespace engine {

NativeEventSource::NativeEventSource(Runtime* runtime) : runtime_(runtime) {
  if (Runtime* rt = runtime_.get())
    frameHandler_ = rt->addFrameHandler(Runtime::Phase::Input, [this](double) { deliverPending(); });
}

NativeEventSource::~NativeEventSource() {
  queue_->close();
  if (Runtime* rt = runtime_.get()) rt->removeFrameHandler(frameHandler_);
}

void NativeEventSource::postEvent(std::unique_ptr<Event> event) { queue_->post(std::move(event)); }

void NativeEventSource::deliverPending() {
  auto pending = queue_->takeAll();
  // A listener may close this source or drop the last reference to it.
  auto self = weak_from_this().lock();
  auto queue = queue_;
  for (auto& event : pending) {
    if (queue->closed()) return;
    dispatchEvent(*event);
  }
}

void NativeEventSource::closeEvents() { queue_->close(); }

}  // namespace engine
