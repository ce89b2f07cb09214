#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/anim/IAnimatable.h"
#include "engine/anim/Transitions.h"

namespace engine {

class DisplayObject;

// Animates numeric properties of one target from their values at the start to
// given end values over `time` seconds, eased by a named transition.
//
// - The start values are read when the tween starts, after its delay; at the end of
//   the last cycle the end values are set exactly; onComplete runs after the last
//   onUpdate and may add or remove tweens (this one included).
// - repeatCount 1 (the default) plays once, 0 repeats forever; `reverse` plays
//   every second cycle backwards (a yoyo).
// - The target is held weakly: once it is destroyed the tween ends silently (no
//   further setter or callback runs) and the juggler drops it.
// - Display objects take properties by name ("x", "y", "alpha", "scaleX",
//   "scaleY", "scale", "rotation", "pivotX", "pivotY", "width", "height"); any
//   target takes a getter/setter pair.
class Tween : public IAnimatable {
public:
  using Callback = std::function<void()>;

  // Throws std::invalid_argument for an unknown transition or a null target.
  template <class T>
  Tween(std::shared_ptr<T> target, double time, const std::string& transition = Transitions::LINEAR)
      : Tween(time, transition) {
    if (!target) throw std::invalid_argument("Tween: the target is null");
    if constexpr (std::is_base_of_v<DisplayObject, T>) {
      bindDisplay(std::static_pointer_cast<DisplayObject>(target));
    } else {
      std::shared_ptr<const void> lifetime = target;
      bindOther(std::move(lifetime), static_cast<const void*>(target.get()));
    }
  }
  // A tween with no target: it only ends when it completes.
  Tween(double time, const std::string& transition = Transitions::LINEAR);

  // By name, on display object targets; throws std::invalid_argument for an
  // unknown name or a target that is not a display object.
  Tween& animate(const std::string& property, double endValue);
  Tween& animate(std::function<double()> getter, std::function<void(double)> setter, double endValue);
  Tween& moveTo(double x, double y);
  Tween& scaleTo(double scale);
  Tween& fadeTo(double alpha);

  Tween& setDelay(double seconds);
  Tween& setRepeatCount(int count);
  Tween& setRepeatDelay(double seconds);
  Tween& setReverse(bool reverse);
  Tween& setTransition(const std::string& name);
  Tween& setOnStart(Callback fn);
  Tween& setOnUpdate(Callback fn);
  Tween& setOnComplete(Callback fn);
  Tween& setOnRepeat(Callback fn);

  void advanceTime(double seconds) override;
  bool isComplete() const override { return complete_; }

  // The object removeTweens() and containsTweens() compare with.
  const void* target() const { return targetId_; }
  double totalTime() const { return totalTime_; }
  // Negative while the delay runs.
  double currentTime() const { return currentTime_; }
  // 0..1 through the current cycle, before easing.
  double progress() const;
  double delay() const { return delay_; }
  int repeatCount() const { return repeatCount_; }
  bool reverse() const { return reverse_; }
  const std::string& transition() const { return transitionName_; }
  bool animatesProperty(const std::string& property) const;
  // The end value of a named property; throws std::invalid_argument if not animated.
  double getEndValue(const std::string& property) const;

private:
  struct Property {
    std::string name;
    std::function<double()> get;
    std::function<void(double)> set;
    double start = 0.0;
    double end = 0.0;
  };

  void bindDisplay(std::shared_ptr<DisplayObject> target);
  void bindOther(std::shared_ptr<const void> lifetime, const void* identity);
  bool targetAlive() const;
  // Advances within one cycle; returns the time left over past the cycle's end.
  double advanceCycle(double seconds);
  void applyValues();
  // A callback with its count of settings, so that one run can tell whether it was set meanwhile.
  struct Slot {
    Callback fn;
    std::uint32_t sets = 0;
  };
  static void run(Slot& slot);

  const void* targetId_ = nullptr;
  std::weak_ptr<const void> lifetime_;
  std::weak_ptr<DisplayObject> display_;
  bool hasLifetime_ = false;

  std::vector<Property> properties_;
  std::string transitionName_;
  Transitions::Function transition_;
  double totalTime_;
  double currentTime_ = 0.0;
  double delay_ = 0.0;
  double repeatDelay_ = 0.0;
  int repeatCount_ = 1;
  int currentCycle_ = -1;
  bool reverse_ = false;
  bool complete_ = false;
  Slot onStart_, onUpdate_, onComplete_, onRepeat_;
};

}  // namespace engine
