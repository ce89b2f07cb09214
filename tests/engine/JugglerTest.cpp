/*
 * Drives a Juggler through a Runtime with a manual clock, so each test decides exactly how many
 * frames pass. Probes count how often they are advanced and can edit the juggler from inside their
 * first advance, which covers additions, removals and purges made during the walk. Delayed calls
 * record the frame number on which they fire.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/anim/DelayedCall.h"
#include "engine/anim/Juggler.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Counts its advances and runs an action on the first one.
struct Probe : IAnimatable {
  int advances = 0;
  std::function<void()> onFirst;
  void advanceTime(double) override {
    // The count goes up before onFirst runs, while the comparison uses the old value, so the
    // action fires on the first advance alone.
    if (advances++ == 0 && onFirst) onFirst();
  }
};

// The juggler advanced as the engine does it, in the runtime's animation phase.
class JugglerFixture : public ::testing::Test {
protected:
  JugglerFixture() {
    runtime.addFrameHandler(Runtime::Phase::Animation,
                            [this](double passed) { juggler.advanceTime(passed); });
  }
  // Must be declared before the runtime, which is initialized from it; members are built in
  // declaration order.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  Runtime runtime{clock};
  Juggler juggler;
};

}  // namespace

TEST_F(JugglerFixture, ObjectsAddedDuringAnAdvanceWaitForTheNextFrame) {
  auto late = std::make_shared<Probe>();
  auto early = std::make_shared<Probe>();
  early->onFirst = [&] { juggler.add(late); };
  juggler.add(early);
  runtime.advanceFrames(1);
  EXPECT_EQ(late->advances, 0);
  runtime.advanceFrames(1);
  EXPECT_EQ(late->advances, 1);
  EXPECT_EQ(early->advances, 2);
}

TEST_F(JugglerFixture, ObjectsRemovedDuringAnAdvanceAreNotAdvanced) {
  auto victim = std::make_shared<Probe>();
  auto killer = std::make_shared<Probe>();
  killer->onFirst = [&] { juggler.remove(victim); };
  // The killer goes in first so that it acts while the victim is still waiting for its turn in the
  // same frame.
  juggler.add(killer);
  juggler.add(victim);
  runtime.advanceFrames(3);
  EXPECT_EQ(victim->advances, 0);
  EXPECT_EQ(juggler.size(), 1);
}

TEST_F(JugglerFixture, PurgeFromInsideAnAdvanceEmptiesIt) {
  auto a = std::make_shared<Probe>(), b = std::make_shared<Probe>();
  a->onFirst = [&] { juggler.purge(); };
  juggler.add(a);
  juggler.add(b);
  juggler.add(a);  // twice is once
  runtime.advanceFrames(2);
  EXPECT_EQ(a->advances, 1);
  EXPECT_EQ(b->advances, 0);
  EXPECT_EQ(juggler.size(), 0);
  EXPECT_THROW(juggler.add(nullptr), std::invalid_argument);
}

TEST_F(JugglerFixture, DelayedCallsRunOnTheirFrameAndRepeat) {
  std::vector<std::uint64_t> once, thrice;
  juggler.delayCall([&] { once.push_back(runtime.frameCount()); }, 0.1);
  auto repeating = juggler.delayCall([&] { thrice.push_back(runtime.frameCount()); }, 0.05);
  repeating->setRepeatCount(3);
  runtime.advanceFrames(20);
  // A frame lasts 1/60 second, so 0.1 s is due on frame 6 and 0.05 s on every third frame.
  // Finished calls leave the juggler by themselves.
  EXPECT_EQ(once, (std::vector<std::uint64_t>{6}));
  EXPECT_EQ(thrice, (std::vector<std::uint64_t>{3, 6, 9}));
  EXPECT_EQ(juggler.size(), 0);
}

TEST_F(JugglerFixture, DelayedCallMayRemoveItselfOrBeRemovedBeforeItFires) {
  int calls = 0;
  std::shared_ptr<DelayedCall> forever;
  forever = juggler.delayCall(
      [&] {
        if (++calls == 2) juggler.remove(forever);
      },
      0.05);
  // A repeat count of 0 means no end, so only the removal on the second call stops it.
  forever->setRepeatCount(0);
  auto never = juggler.delayCall([&] { calls += 100; }, 0.5);
  runtime.advanceFrames(3);
  // The 0.5 s call would be due on frame 30. Had it survived this removal on frame 3, the total
  // would show an extra 100.
  juggler.remove(never);
  runtime.advanceFrames(60);
  EXPECT_EQ(calls, 2);
}

TEST_F(JugglerFixture, NestedJugglersAdvanceTheirOwnObjects) {
  auto inner = std::make_shared<Juggler>();
  auto probe = std::make_shared<Probe>();
  inner->add(probe);
  juggler.add(inner);
  runtime.advanceFrames(2);
  EXPECT_EQ(probe->advances, 2);
  EXPECT_NEAR(inner->elapsedTime(), 2.0 / 60, 1e-12);
  // The empty deleter keeps the shared_ptr from freeing a fixture member. Adding a juggler to
  // itself has to be refused, or advancing it would recurse without end.
  EXPECT_THROW(juggler.add(std::shared_ptr<Juggler>(&juggler, [](Juggler*) {})), std::invalid_argument);
}
