#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/EventDispatcher.h"

namespace engine {

class Runtime;

// A runtime timer: after `delay` ms it dispatches "timer", `repeatCount` times
// (0 = forever), then "timerComplete". It fires at most once per frame; a timer
// that falls behind (a long frame) is not caught up in a burst.
class Timer : public EventDispatcher {
public:
  explicit Timer(double delayMs, int repeatCount = 0, Runtime* runtime = nullptr);
  ~Timer() override;

  void start();
  void stop();
  // Stops and sets currentCount back to 0.
  void reset();

  bool running() const { return running_; }
  double delay() const { return delay_; }
  // A new delay takes effect from now on a running timer, as a restart would.
  void setDelay(double delayMs);
  int repeatCount() const { return repeatCount_; }
  void setRepeatCount(int count) { repeatCount_ = count; }
  int currentCount() const { return currentCount_; }

private:
  friend class Runtime;
  void fire();

  Runtime* runtime_;
  double delay_;
  int repeatCount_;
  int currentCount_ = 0;
  bool running_ = false;
  double dueMs_ = 0.0;
  std::uint64_t order_ = 0;  // start order, breaks ties between timers due together
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
