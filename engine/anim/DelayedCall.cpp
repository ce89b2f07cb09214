/*
 * Spends each frame's seconds in a loop that fires the function once per delay filled and carries
 * the rest over, until the time is used up or the last repetition marks the call complete.
 */
#include "engine/anim/DelayedCall.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
constexpr double kEpsilon = 1e-9;
}

DelayedCall::DelayedCall(std::function<void()> call, double delay) : totalTime_(0.0) {
  reset(std::move(call), delay);
}

void DelayedCall::reset(std::function<void()> call, double delay) {
  if (!call) throw std::invalid_argument("DelayedCall: the function is empty");
  call_ = std::move(call);
  totalTime_ = std::max(0.0, delay);
  currentTime_ = 0.0;
  complete_ = false;
}

DelayedCall& DelayedCall::setRepeatCount(int count) {
  if (count < 0) throw std::invalid_argument("DelayedCall: the repeat count cannot be negative");
  repeatCount_ = count;
  return *this;
}

void DelayedCall::advanceTime(double seconds) {
  while (!complete_ && seconds > 0.0) {
    double rest = totalTime_ - currentTime_;
    if (seconds < rest - kEpsilon) {
      currentTime_ += seconds;
      return;
    }
    // With a delay of 1.0 repeating forever, a step of 2.5 fires twice and leaves currentTime_ at
    // 0.5.
    seconds = std::max(0.0, seconds - rest);
    std::function<void()> call = call_;  // the call may reset this object
    if (repeatCount_ == 0 || repeatCount_ > 1) {
      if (repeatCount_ > 1) --repeatCount_;
      currentTime_ = 0.0;
      call();
      if (totalTime_ <= 0.0) return;  // one call per frame for a call without delay
    } else {
      // The state is settled before the call, so a reset() made inside it is not overwritten and
      // takes up the remaining seconds.
      currentTime_ = totalTime_;
      complete_ = true;
      call();
    }
  }
}

}  // namespace engine
