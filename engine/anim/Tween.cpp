/*
 * Drives properties from one clock, currentTime_, which is negative during a delay and runs from 0
 * to totalTime_ in a cycle. advanceTime() locks the target and feeds the step to advanceCycle()
 * until no time is left or the tween completes. advanceCycle() reads the start values once, writes
 * the eased values through applyValues() and runs the callbacks in the order start, update, then
 * repeat or complete.
 */
#include "engine/anim/Tween.h"

#include <cmath>
#include <stdexcept>

#include "engine/display/DisplayObject.h"

namespace engine {

namespace {
// Frame times are sums of thirds of milliseconds; a tween due at a frame must not
// slip to the next one by a rounding error.
constexpr double kEpsilon = 1e-9;
}  // namespace

Tween::Tween(double time, const std::string& transition)
    : transitionName_(transition),
      transition_(Transitions::get(transition)),
      totalTime_(std::max(0.0, time)) {
  if (!std::isfinite(time)) throw std::invalid_argument("Tween: the time must be finite");
}

// Two weak references to one object: lifetime_ tells whether it still lives, display_ keeps the
// type that animate() by name needs.
void Tween::bindDisplay(std::shared_ptr<DisplayObject> target) {
  targetId_ = static_cast<const void*>(target.get());
  display_ = target;
  lifetime_ = std::shared_ptr<const void>(target);
  hasLifetime_ = true;
}

void Tween::bindOther(std::shared_ptr<const void> lifetime, const void* identity) {
  targetId_ = identity;
  lifetime_ = lifetime;
  // Tells a destroyed target from a tween that never had one, as lifetime_ locks to null in both
  // cases.
  hasLifetime_ = true;
}

bool Tween::targetAlive() const { return !hasLifetime_ || !lifetime_.expired(); }

Tween& Tween::animate(const std::string& property, double endValue) {
  auto display = display_.lock();
  if (!display)
    throw std::invalid_argument("Tween: the property \"" + property + "\" needs a display object target");
  DisplayObject* d = display.get();  // only used while the tween holds its target
  Property p;
  p.name = property;
  p.end = endValue;
  // The lambdas capture the raw pointer, as a shared one would let the tween keep its own target
  // alive.
  if (property == "x") {
    p.get = [d] { return d->x(); };
    p.set = [d](double v) { d->setX(v); };
  } else if (property == "y") {
    p.get = [d] { return d->y(); };
    p.set = [d](double v) { d->setY(v); };
  } else if (property == "alpha") {
    p.get = [d] { return d->alpha(); };
    p.set = [d](double v) { d->setAlpha(v); };
  } else if (property == "scaleX") {
    p.get = [d] { return d->scaleX(); };
    p.set = [d](double v) { d->setScaleX(v); };
  } else if (property == "scaleY") {
    p.get = [d] { return d->scaleY(); };
    p.set = [d](double v) { d->setScaleY(v); };
  } else if (property == "scale") {
    p.get = [d] { return d->scale(); };
    p.set = [d](double v) { d->setScale(v); };
  } else if (property == "rotation") {
    p.get = [d] { return d->rotation(); };
    p.set = [d](double v) { d->setRotation(v); };
  } else if (property == "pivotX") {
    p.get = [d] { return d->pivotX(); };
    p.set = [d](double v) { d->setPivotX(v); };
  } else if (property == "pivotY") {
    p.get = [d] { return d->pivotY(); };
    p.set = [d](double v) { d->setPivotY(v); };
  } else if (property == "width") {
    p.get = [d] { return d->width(); };
    p.set = [d](double v) { d->setWidth(v); };
  } else if (property == "height") {
    p.get = [d] { return d->height(); };
    p.set = [d](double v) { d->setHeight(v); };
  } else {
    throw std::invalid_argument("Tween: unknown property \"" + property + "\"");
  }
  properties_.push_back(std::move(p));
  return *this;
}

Tween& Tween::animate(std::function<double()> getter, std::function<void(double)> setter, double endValue) {
  if (!getter || !setter) throw std::invalid_argument("Tween: a property needs a getter and a setter");
  Property p;
  p.get = std::move(getter);
  p.set = std::move(setter);
  p.end = endValue;
  properties_.push_back(std::move(p));
  return *this;
}

Tween& Tween::moveTo(double x, double y) { return animate("x", x).animate("y", y); }
Tween& Tween::scaleTo(double scale) { return animate("scale", scale); }
Tween& Tween::fadeTo(double alpha) { return animate("alpha", alpha); }

Tween& Tween::setDelay(double seconds) {
  seconds = std::max(0.0, seconds);
  // Shifts the clock by the change of delay: 0.5 s into a delay of 2, a new delay of 3 turns -1.5
  // into -2.5. Once the tween has started, the clock is left alone.
  if (currentCycle_ < 0) currentTime_ = currentTime_ + delay_ - seconds;
  delay_ = seconds;
  return *this;
}

Tween& Tween::setRepeatCount(int count) {
  if (count < 0) throw std::invalid_argument("Tween: the repeat count cannot be negative");
  // Counts the plays left, as advanceCycle() lowers it after each repeated cycle; 0 stays 0.
  repeatCount_ = count;
  return *this;
}

Tween& Tween::setRepeatDelay(double seconds) {
  repeatDelay_ = std::max(0.0, seconds);
  return *this;
}

Tween& Tween::setReverse(bool reverse) {
  reverse_ = reverse;
  return *this;
}

Tween& Tween::setTransition(const std::string& name) {
  // Looked up first: an unknown name throws and leaves the tween unchanged.
  transition_ = Transitions::get(name);
  transitionName_ = name;
  return *this;
}

Tween& Tween::setOnStart(Callback fn) {
  onStart_.fn = std::move(fn);
  // Counts an empty fn too, so run() does not put back a callback that was cleared while it ran.
  ++onStart_.sets;
  return *this;
}
Tween& Tween::setOnUpdate(Callback fn) {
  onUpdate_.fn = std::move(fn);
  ++onUpdate_.sets;
  return *this;
}
Tween& Tween::setOnComplete(Callback fn) {
  onComplete_.fn = std::move(fn);
  ++onComplete_.sets;
  return *this;
}
Tween& Tween::setOnRepeat(Callback fn) {
  onRepeat_.fn = std::move(fn);
  ++onRepeat_.sets;
  return *this;
}

double Tween::progress() const {
  // Also covers the negative clock of a repeat delay.
  if (currentTime_ <= 0.0) return 0.0;
  return totalTime_ > 0.0 ? currentTime_ / totalTime_ : 1.0;
}

bool Tween::animatesProperty(const std::string& property) const {
  for (const auto& p : properties_)
    if (p.name == property) return true;
  return false;
}

double Tween::getEndValue(const std::string& property) const {
  for (const auto& p : properties_)
    if (p.name == property) return p.end;
  throw std::invalid_argument("Tween: the property \"" + property + "\" is not animated");
}

void Tween::run(Slot& slot) {
  // Run from a local, as the callback may set its own slot again; moved, not copied, as a copy of a
  // large capture allocates at every frame. It goes back unless its slot was set meanwhile.
  if (!slot.fn) return;
  const std::uint32_t sets = slot.sets;
  Callback running = std::move(slot.fn);
  // A moved-from std::function is in an unspecified state; the explicit null makes a nested run of
  // this slot do nothing.
  slot.fn = nullptr;
  running();
  if (slot.sets == sets) slot.fn = std::move(running);
}

void Tween::applyValues() {
  double ratio = totalTime_ > 0.0 ? currentTime_ / totalTime_ : 1.0;
  bool reversed = reverse_ && currentCycle_ % 2 == 1;
  // A reversed cycle reads the curve backwards: x from 100 to 500, linear, at ratio 0.25 gives
  // 0.75 and so 400.
  double eased = ratio >= 1.0 ? (reversed ? 0.0 : 1.0) : transition_(reversed ? 1.0 - ratio : ratio);
  for (auto& p : properties_) {
    // At the cycle's end the stored value itself is set, free of rounding in start + (end -
    // start).
    double value = ratio >= 1.0 ? (reversed ? p.start : p.end) : p.start + (p.end - p.start) * eased;
    p.set(value);
  }
}

double Tween::advanceCycle(double seconds) {
  double previous = currentTime_;
  double rest = totalTime_ - currentTime_;
  // Time past the cycle's end: at 0.8 of 1.0 a step of 0.5 leaves 0.3 for the next cycle.
  double carry = seconds > rest + kEpsilon ? seconds - rest : 0.0;
  currentTime_ += seconds;
  if (std::abs(currentTime_) < kEpsilon) currentTime_ = 0.0;
  // At exactly 0 a tween with a length has not started yet; its start values wait for the next
  // advance.
  if (currentTime_ < 0.0 || (currentTime_ == 0.0 && totalTime_ > 0.0)) return 0.0;  // the delay runs
  if (currentTime_ > totalTime_ - kEpsilon) currentTime_ = totalTime_;

  if (currentCycle_ < 0) {
    currentCycle_ = 0;
    // Read before onStart, so what that callback changes on the target does not become a start
    // value. Later cycles reuse these values.
    for (auto& p : properties_) p.start = p.get();
    run(onStart_);
  }
  applyValues();
  run(onUpdate_);

  // A tween of no length has previous equal to totalTime_ without a delay, hence the separate test
  // for 0.
  bool cycleEnds = currentTime_ >= totalTime_ && (previous < totalTime_ || totalTime_ == 0.0);
  if (!cycleEnds) return 0.0;
  if (repeatCount_ == 0 || repeatCount_ > 1) {
    // The negative clock lets a repeat delay run through the same early return as the first delay.
    currentTime_ = -repeatDelay_;
    ++currentCycle_;
    if (repeatCount_ > 1) --repeatCount_;
    run(onRepeat_);
    // A cycle of no length would carry forever; it takes one cycle per frame.
    return totalTime_ + repeatDelay_ > 0.0 ? carry : 0.0;
  }
  // Set before the callback, so isComplete() is already true inside onComplete.
  complete_ = true;
  run(onComplete_);
  return 0.0;
}

void Tween::advanceTime(double seconds) {
  if (complete_ || seconds <= 0.0) return;
  // Hold the target for the whole step, callbacks included.
  std::shared_ptr<const void> target = lifetime_.lock();
  if (hasLifetime_ && !target) {
    complete_ = true;
    return;
  }
  double left = seconds;
  while (left > 0.0 && !complete_) left = advanceCycle(left);
}

}  // namespace engine
