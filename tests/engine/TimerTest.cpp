/*
 * Drives timers and timeouts from a hand-moved clock, so results depend on frame counts rather
 * than real time. A runtime is built around a ManualClock, listeners are attached, and then
 * advanceFrames or advanceTime runs whatever has fallen due before the expectations read the
 * counters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Timer.h"

using namespace engine;

namespace {
// The clock must stay declared before the runtime, because members initialise in declaration order
// and rt is built from it.
struct ManualRuntime {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  Runtime rt{clock};
};
}  // namespace

TEST(Timer, FiresOnTheFrameItFallsDueAndCompletes) {
  ManualRuntime m;
  Timer timer(50, 2);
  std::vector<std::uint64_t> ticks;
  int completes = 0;
  timer.addEventListener(EventType::TIMER, [&](Event&) { ticks.push_back(m.rt.frameCount()); });
  timer.addEventListener(EventType::TIMER_COMPLETE, [&](Event&) { ++completes; });
  timer.start();
  m.rt.advanceFrames(10);
  // 50 ms is reached on frame 3 (50.0), 100 ms on frame 6.
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{3, 6}));
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(timer.running());
}

TEST(Timer, DueTimersFireInDueOrderAndMayStopEachOther) {
  ManualRuntime m;
  std::vector<std::string> order;
  // At 60 frames a second, frame 1 ends at 16.7 ms and frame 2 at 33.3 ms, so all three fall due
  // on frame 2. They are started out of due order, so start order cannot pass for due order.
  Timer late(30, 1), early(20, 1), victim(25, 1);
  late.addEventListener(EventType::TIMER, [&](Event&) { order.push_back("late"); });
  early.addEventListener(EventType::TIMER, [&](Event&) {
    order.push_back("early");
    victim.stop();
  });
  victim.addEventListener(EventType::TIMER, [&](Event&) { order.push_back("victim"); });
  late.start();
  victim.start();
  early.start();
  m.rt.advanceFrames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
}

TEST(Timer, HandlerMayDestroyItsTimer) {
  ManualRuntime m;
  auto timer = std::make_unique<Timer>(10, 1);
  timer->addEventListener(EventType::TIMER, [&](Event&) { timer.reset(); });
  timer->start();
  m.rt.advanceFrames(1);
  EXPECT_EQ(timer, nullptr);
}

TEST(Timeout, RunsOnceAndCanBeCleared) {
  ManualRuntime m;
  int a = 0, b = 0;
  m.rt.setTimeout([&] { ++a; }, 100);
  auto id = m.rt.setTimeout([&] { ++b; }, 100);
  m.rt.clearTimeout(id);
  m.rt.advanceTime(99);
  EXPECT_EQ(a, 0);
  m.rt.advanceTime(20);
  m.rt.advanceTime(500);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}
