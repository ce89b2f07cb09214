/*
 * Drives the program frame by frame and keeps the time scale that timers run on. runFrame measures
 * the time since the last frame and runs the phases in order, with due timers fired between input
 * and enter-frame; advanceFrames and advanceTime move a manual clock and call it repeatedly.
 * Running timers are held as plain pointers that they register and withdraw themselves, while
 * timeouts are timers owned here.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "engine/core/Timer.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

struct Runtime::Timeout {
  TimeoutId id;
  std::unique_ptr<Timer> timer;
};

Runtime::Runtime(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
  startMs_ = clock_->nowMs();
  lastFrameMs_ = startMs_;
  // The runtime built last becomes the current one.
  g_current = this;
}

Runtime::~Runtime() {
  // Timeouts go first because their timers' destructors still unregister from timers_. Timers
  // owned elsewhere are then marked stopped, so that they do not call back into a dead runtime.
  timeouts_.clear();
  for (Timer* t : timers_) t->running_ = false;
  timers_.clear();
  if (g_current == this) g_current = nullptr;
}

Runtime* Runtime::current() { return g_current; }

// Timers' due times are on this scale, whereas lastFrameMs_ holds raw clock readings; the two must
// not be mixed.
double Runtime::nowMs() const { return clock_->nowMs() - startMs_; }

std::int64_t Runtime::getTimer() const { return static_cast<std::int64_t>(std::floor(nowMs())); }

std::int64_t getTimer() {
  Runtime* rt = Runtime::current();
  return rt ? rt->getTimer() : 0;
}

ListenerId Runtime::addFrameHandler(Phase phase, FrameHandler handler) {
  static ListenerId counter = 0;
  auto h = std::make_shared<Handler>(Handler{++counter, phase, std::move(handler)});
  handlers_.push_back(h);
  return h->id;
}

void Runtime::removeFrameHandler(ListenerId id) {
  for (auto& h : handlers_)
    if (h->id == id) h->removed = true;
  if (runningPhases_ > 0) {
    handlersSweepPending_ = true;
    return;
  }
  std::erase_if(handlers_, [](const auto& h) { return h->removed; });
}

void Runtime::runPhase(Phase phase, double passed) {
  // Handlers added meanwhile lie beyond `count` and wait for their phase's next run.
  const std::size_t count = handlers_.size();
  ++runningPhases_;
  // Done in a destructor so that a throwing handler still restores the count. If a handler runs a
  // frame of its own, only the outermost phase sweeps.
  struct Unwind {
    Runtime& rt;
    ~Unwind() {
      if (--rt.runningPhases_ == 0 && rt.handlersSweepPending_) {
        rt.handlersSweepPending_ = false;
        std::erase_if(rt.handlers_, [](const auto& h) { return h->removed; });
      }
    }
  } unwind{*this};
  for (std::size_t i = 0; i < count; ++i) {
    // Holding the handler keeps its function alive if it removes itself.
    std::shared_ptr<Handler> h = handlers_[i];
    if (!h->removed && h->phase == phase) h->fn(passed);
  }
}

void Runtime::runFrame() {
  double now = clock_->nowMs();
  // Handlers get seconds, so 16 ms becomes 0.016; a clock that was set back gives 0 rather than a
  // negative step.
  double passed = std::max(0.0, now - lastFrameMs_) / 1000.0;
  lastFrameMs_ = now;
  ++frameCount_;

  runPhase(Phase::Input, passed);
  fireDueTimers();
  runPhase(Phase::EnterFrame, passed);
  runPhase(Phase::Animation, passed);
  runPhase(Phase::Render, passed);
}

ManualClock* Runtime::manualClock() {
  auto* manual = dynamic_cast<ManualClock*>(clock_.get());
  if (!manual) throw std::logic_error("Runtime: advancing time needs a ManualClock");
  return manual;
}

void Runtime::advanceFrames(int frames) {
  ManualClock* manual = manualClock();
  for (int i = 0; i < frames; ++i) {
    manual->advance(FRAME_MS);
    runFrame();
  }
}

void Runtime::advanceTime(double ms) {
  ManualClock* manual = manualClock();
  double target = manual->nowMs() + ms;
  // From 0 with `ms` at 40, frames run at about 16.67 and 33.33; a third would end at 50, so the
  // clock is set to 40 for one short last frame. The tolerance absorbs rounding in the summed
  // steps.
  while (manual->nowMs() + FRAME_MS <= target + 1e-9) {
    manual->advance(FRAME_MS);
    runFrame();
  }
  if (manual->nowMs() < target) {
    manual->set(target);
    runFrame();
  }
}

void Runtime::registerTimer(Timer* timer) {
  // Each start takes a new number, so timers due at the same moment fire in the order they were
  // started.
  timer->order_ = ++timerOrder_;
  if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) timers_.push_back(timer);
}

void Runtime::unregisterTimer(Timer* timer) { std::erase(timers_, timer); }

void Runtime::fireDueTimers() {
  double now = nowMs();
  // A frame run from inside a timer's handler gets a list of its own.
  std::vector<Timer*> nested;
  std::vector<Timer*>& due = firingTimers_ ? nested : dueTimers_;
  due.clear();
  // The list is complete before the first handler runs, so a timer started by a handler waits for
  // a later pass even with a delay of 0.
  for (Timer* t : timers_)
    if (t->running_ && t->dueMs_ <= now + 1e-9) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) {
    return a->dueMs_ != b->dueMs_ ? a->dueMs_ < b->dueMs_ : a->order_ < b->order_;
  });
  bool outer = !firingTimers_;
  firingTimers_ = true;
  struct Unwind {
    bool& firing;
    bool outer;
    ~Unwind() {
      if (outer) firing = false;
    }
  } unwind{firingTimers_, outer};
  for (std::size_t i = 0; i < due.size(); ++i) {
    // This pointer may dangle by now, so it is looked up by address in timers_ before anything is
    // read through it.
    Timer* t = due[i];
    // An earlier timer's handler may have stopped or destroyed this one.
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end() || !t->running_) continue;
    t->fire();
  }
  // Fired and cleared timeouts both have a stopped timer, and both are freed here.
  std::erase_if(timeouts_, [](const auto& to) { return !to->timer->running(); });
}

Runtime::TimeoutId Runtime::setTimeout(std::function<void()> fn, double delayMs) {
  auto timeout = std::make_unique<Timeout>();
  timeout->id = ++nextTimeoutId_;
  timeout->timer = std::make_unique<Timer>(delayMs, 1, this);
  timeout->timer->addEventListener(EventType::TIMER, [fn = std::move(fn)](Event&) { fn(); });
  timeout->timer->start();
  TimeoutId id = timeout->id;
  timeouts_.push_back(std::move(timeout));
  return id;
}

void Runtime::clearTimeout(TimeoutId id) {
  // Only stopping the timer lets a callback clear its own timeout without destroying the function
  // it is running in.
  for (auto& to : timeouts_)
    if (to->id == id) to->timer->stop();
}

void Runtime::activate() {
  if (active_) return;
  active_ = true;
  dispatchEventWith(EventType::ACTIVATE);
}

void Runtime::deactivate() {
  if (!active_) return;
  active_ = false;
  dispatchEventWith(EventType::DEACTIVATE);
}

}  // namespace engine
