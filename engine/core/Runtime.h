#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/EventDispatcher.h"

namespace engine {

class Timer;

// The application runtime: time, timers, lifecycle and the frame loop.
// One frame is: input, due timers in due order, enter-frame with the time passed,
// the animation clock, drawing. The display layer plugs its work into the phases.
// There is one current runtime at a time (the app's, or a test's).
class Runtime : public EventDispatcher {
public:
  static constexpr double FRAME_MS = 1000.0 / 60.0;

  explicit Runtime(std::shared_ptr<Clock> clock = std::make_shared<RealClock>());
  ~Runtime() override;

  static Runtime* current();

  Clock& clock() { return *clock_; }
  // Milliseconds since the runtime started, as a whole number.
  std::int64_t getTimer() const;
  double nowMs() const;

  // --- frame loop ---------------------------------------------------------
  enum class Phase { Input, EnterFrame, Animation, Render };
  using FrameHandler = std::function<void(double passedSeconds)>;
  // Handlers run in the order added within their phase.
  ListenerId addFrameHandler(Phase phase, FrameHandler handler);
  void removeFrameHandler(ListenerId id);

  // Runs one frame at the clock's current time.
  void runFrame();
  // Manual clock only: advances by whole frames, running each.
  void advanceFrames(int frames);
  // Manual clock only: runs frames until `ms` have passed.
  void advanceTime(double ms);
  std::uint64_t frameCount() const { return frameCount_; }

  // --- timers -------------------------------------------------------------
  using TimeoutId = std::uint64_t;
  TimeoutId setTimeout(std::function<void()> fn, double delayMs);
  void clearTimeout(TimeoutId id);
  // Running timers (timeouts included), timeouts not yet swept and frame handlers (leak checks).
  std::size_t runningTimerCount() const { return timers_.size(); }
  std::size_t timeoutCount() const { return timeouts_.size(); }
  std::size_t frameHandlerCount() const { return handlers_.size(); }

  // --- lifecycle ----------------------------------------------------------
  void setKeepAwake(bool on) { keepAwake_ = on; }
  bool keepAwake() const { return keepAwake_; }
  bool active() const { return active_; }
  // Dispatch "activate" / "deactivate" on the runtime (once per change).
  void activate();
  void deactivate();
  // Honoured by the main loop after the current frame.
  void requestExit() { exitRequested_ = true; }
  bool exitRequested() const { return exitRequested_; }

private:
  friend class Timer;
  void registerTimer(Timer* timer);
  void unregisterTimer(Timer* timer);
  void fireDueTimers();
  ManualClock* manualClock();

  struct Handler {
    ListenerId id;
    Phase phase;
    FrameHandler fn;
    bool removed = false;
  };

  std::shared_ptr<Clock> clock_;
  double startMs_;
  double lastFrameMs_;
  std::uint64_t frameCount_ = 0;
  void runPhase(Phase phase, double passed);

  // Removal during a frame marks the handler; the list is swept between phases so that
  // a running phase keeps its indices and nothing is copied per frame.
  std::vector<std::shared_ptr<Handler>> handlers_;
  int runningPhases_ = 0;
  bool handlersSweepPending_ = false;
  std::vector<Timer*> timers_;
  std::vector<Timer*> dueTimers_;
  bool firingTimers_ = false;
  std::uint64_t timerOrder_ = 0;
  struct Timeout;
  std::vector<std::unique_ptr<Timeout>> timeouts_;
  TimeoutId nextTimeoutId_ = 0;
  bool keepAwake_ = false;
  bool active_ = true;
  bool exitRequested_ = false;
};

// Shorthand for Runtime::current()->getTimer().
std::int64_t getTimer();

}  // namespace engine
