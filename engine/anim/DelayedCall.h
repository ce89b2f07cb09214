#pragma once

#include <functional>

#include "engine/anim/IAnimatable.h"

namespace engine {

// Calls a function after a delay, `repeatCount` times (0 = forever), once per
// elapsed delay. The call runs after the object has marked itself complete, so it
// may add or remove animatables freely.
class DelayedCall : public IAnimatable {
public:
  // Throws std::invalid_argument for an empty function.
  DelayedCall(std::function<void()> call, double delay);

  void advanceTime(double seconds) override;
  bool isComplete() const override { return complete_; }

  double totalTime() const { return totalTime_; }
  double currentTime() const { return currentTime_; }
  int repeatCount() const { return repeatCount_; }
  // Throws std::invalid_argument for a negative count.
  DelayedCall& setRepeatCount(int count);
  // Starts over with a new function and delay, as a fresh call.
  void reset(std::function<void()> call, double delay);

private:
  std::function<void()> call_;
  double totalTime_;
  double currentTime_ = 0.0;
  int repeatCount_ = 1;
  bool complete_ = false;
};

}  // namespace engine
