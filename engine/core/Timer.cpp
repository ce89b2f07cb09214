/*
 * Fires events on a runtime's time scale: start sets a due time and registers with the runtime,
 * whose frames call fire until the repeats run out or stop withdraws the timer.
 */
#include "engine/core/Timer.h"

#include <stdexcept>

#include "engine/core/Runtime.h"

namespace engine {

Timer::Timer(double delayMs, int repeatCount, Runtime* runtime)
    : runtime_(runtime ? runtime : Runtime::current()), delay_(delayMs), repeatCount_(repeatCount) {
  if (!runtime_) throw std::logic_error("Timer: no runtime");
}

Timer::~Timer() {
  *alive_ = false;
  if (running_) runtime_->unregisterTimer(this);
}

void Timer::start() {
  if (running_) return;
  running_ = true;
  dueMs_ = runtime_->nowMs() + delay_;
  runtime_->registerTimer(this);
}

void Timer::stop() {
  if (!running_) return;
  running_ = false;
  runtime_->unregisterTimer(this);
}

void Timer::reset() {
  stop();
  currentCount_ = 0;
}

void Timer::setDelay(double delayMs) {
  delay_ = delayMs;
  if (running_) dueMs_ = runtime_->nowMs() + delay_;
}

void Timer::fire() {
  ++currentCount_;
  double now = runtime_->nowMs();
  // Keep the cadence, but never fire twice in one frame to catch up.
  dueMs_ += delay_;
  // With a delay of 100, due at 100 but fired at 350, the next due time of 200 has passed, so it
  // becomes 450.
  if (dueMs_ <= now) dueMs_ = now + delay_;
  bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
  // Stopping before the dispatch means a listener's own start() is not undone.
  if (last) stop();
  // A handler may destroy this timer.
  std::shared_ptr<bool> alive = alive_;
  dispatchEventWith(EventType::TIMER);
  if (last && *alive) dispatchEventWith(EventType::TIMER_COMPLETE);
}

}  // namespace engine
