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
  // A delivery from inside a listener leaves the rest to the running one.
  if (inDelivery_) return;
  // A listener may close this source or drop the last reference to it.
  auto self = weak_from_this().lock();
  auto queue = queue_;
  // The batch lives on this stack (a listener may destroy the source) but borrows the
  // source's storage, so that steady frames allocate nothing.
  std::vector<std::unique_ptr<Event>> batch;
  batch.swap(spare_);
  queue->takeAll(batch);
  inDelivery_ = true;
  for (auto& event : batch) {
    if (queue->closed()) break;
    dispatchEvent(*event);
  }
  if (!self && queue->closed()) return;  // perhaps destroyed: touch nothing
  inDelivery_ = false;
  batch.clear();
  spare_.swap(batch);
}

void NativeEventSource::closeEvents() { queue_->close(); }

}  // namespace engine
