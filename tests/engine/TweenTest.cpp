/*
 * Runs tweens inside a headless Engine on a manual clock and checks values and callbacks frame by
 * frame. The juggler advances its tweens on every runtime frame, so at 60 frames a second a
 * duration of 0.1 s means 6 frames and 0.2 s means 12. The tests cover easing curves, delays,
 * repeats and bad input, and then the harder cases where a callback changes the juggler, its own
 * tween or the life of the target while the juggler is still working.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Juggler.h"
#include "engine/anim/Transitions.h"
#include "engine/anim/Tween.h"
#include "engine/app/Engine.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"

using namespace engine;

namespace {

class TweenFixture : public ::testing::Test {
protected:
  TweenFixture() : engine(config()) {}
  // Static because it runs in the constructor's initialiser list, before the fixture's members
  // exist.
  static EngineConfig config() {
    EngineConfig c;
    c.headless = true;
    c.clock = std::make_shared<ManualClock>();
    return c;
  }
  std::uint64_t frame() { return engine.runtime().frameCount(); }
  void advance(int frames) { engine.runtime().advanceFrames(frames); }

  Engine engine;
  // Must follow engine in declaration order, since the reference is taken from it.
  Juggler& juggler = engine.juggler();
  std::shared_ptr<Quad> target = std::make_shared<Quad>(10, 10);
};

}  // namespace

TEST_F(TweenFixture, ATwoTenthsSecondTweenCompletesOnFrameTwelve) {
  std::uint64_t completedOn = 0;
  std::vector<double> xs;
  auto tween = juggler.tween(target, 0.2, {{"x", 120}});
  tween->setOnUpdate([&] { xs.push_back(target->x()); });
  tween->setOnComplete([&] { completedOn = frame(); });
  advance(11);
  EXPECT_EQ(completedOn, 0u);
  // After 11 of 12 frames the value is 120 * 11 / 12 = 110.
  EXPECT_NEAR(target->x(), 110, 1e-9);
  advance(1);
  EXPECT_EQ(completedOn, 12u);
  // Compared without tolerance: the last step has to write the end value itself, not a sum of
  // frame times that may miss it by a rounding error.
  EXPECT_EQ(target->x(), 120);  // set exactly
  EXPECT_EQ(xs.size(), 12u);
  EXPECT_FALSE(juggler.contains(tween));
  // Further frames must leave the finished tween alone, so the update count stays at 12.
  advance(5);
  EXPECT_EQ(xs.size(), 12u);
}

struct EasedValue {
  const char* transition;
  int frame;
  double expected;  // ratio of the way after `frame` of 12 frames
};

class TransitionAtFrames : public ::testing::TestWithParam<EasedValue> {};

TEST_P(TransitionAtFrames, TweenFollowsTheEasingCurve) {
  EngineConfig c;
  c.headless = true;
  c.clock = std::make_shared<ManualClock>();
  Engine engine(c);
  auto q = std::make_shared<Quad>(1, 1);
  engine.juggler().tween(q, 0.2, {{"y", 200}}, GetParam().transition);
  engine.runtime().advanceFrames(GetParam().frame);
  // The quad starts at y 0, so y is the ratio times 200: easeOutBounce at frame 6 gives 0.765625 *
  // 200 = 153.125. A negative ratio, as in easeInBack, moves it the wrong way first.
  EXPECT_NEAR(q->y(), 200 * GetParam().expected, 1e-6);
}

// Penner's curves at a quarter, a half and the end of the time.
INSTANTIATE_TEST_SUITE_P(
    Tween, TransitionAtFrames,
    ::testing::Values(EasedValue{"linear", 3, 0.25}, EasedValue{"linear", 6, 0.5},
                      EasedValue{"easeInBack", 3, -0.06413656}, EasedValue{"easeInBack", 6, -0.0876975},
                      EasedValue{"easeInBack", 12, 1.0}, EasedValue{"easeOutBounce", 3, 0.47265625},
                      EasedValue{"easeOutBounce", 6, 0.765625}, EasedValue{"easeOutBounce", 9, 0.97265625},
                      EasedValue{"easeOutBounce", 12, 1.0}),
    [](const auto& info) {
      // Test names must be unique and alphanumeric, hence names such as linearAtFrame3.
      return std::string(info.param.transition) + "AtFrame" + std::to_string(info.param.frame);
    });

TEST(Transitions, EveryNamedCurveStartsAtZeroAndEndsAtOne) {
  for (const char* name :
       {"linear", "easeIn", "easeOut", "easeInOut", "easeOutIn", "easeInBack", "easeOutBack", "easeInOutBack",
        "easeOutInBack", "easeInElastic", "easeOutElastic", "easeInOutElastic", "easeOutInElastic",
        "easeInBounce", "easeOutBounce", "easeInOutBounce", "easeOutInBounce"}) {
    const auto& f = Transitions::get(name);
    EXPECT_NEAR(f(0.0), 0.0, 1e-9) << name;
    EXPECT_NEAR(f(1.0), 1.0, 1e-9) << name;
  }
  // These points tell curves apart that share their ends. easeOutBack mirrors easeInBack, so half
  // way it is 1 + 0.0876975, past its goal. easeInOut at a quarter is half of easeIn at one half:
  // 0.5 * 0.125 = 0.0625.
  EXPECT_NEAR(Transitions::get("easeOutBack")(0.5), 1.0876975, 1e-7);
  EXPECT_NEAR(Transitions::get("easeOutElastic")(0.1), 1.25, 1e-9);
  EXPECT_NEAR(Transitions::get("easeInOut")(0.25), 0.0625, 1e-12);
  EXPECT_THROW(Transitions::get("easeSideways"), std::invalid_argument);
}

TEST_F(TweenFixture, StartValueIsReadWhenTheDelayIsOver) {
  target->setX(10);
  std::uint64_t startedOn = 0, completedOn = 0;
  auto tween = juggler.tween(target, 0.1, {{"x", 110}});
  tween->setDelay(0.1).setOnStart([&] { startedOn = frame(); }).setOnComplete([&] { completedOn = frame(); });
  advance(3);
  target->setX(50);  // moved during the delay: the tween starts from here
  advance(3);
  // The delay fills frames 1 to 6, so even at frame 6 nothing has started; onStart comes with
  // frame 7, the first that moves the value.
  EXPECT_EQ(startedOn, 0u);
  EXPECT_EQ(target->x(), 50);
  advance(3);
  EXPECT_EQ(startedOn, 7u);
  // Three of six frames from 50 towards 110 give 80. Had the start been read at creation, when x
  // was 10, this would be 60.
  EXPECT_NEAR(target->x(), 80, 1e-9);
  advance(3);
  EXPECT_EQ(completedOn, 12u);
  EXPECT_EQ(target->x(), 110);
}

TEST_F(TweenFixture, RepeatWithReverseGoesBackAndForth) {
  int repeats = 0;
  std::uint64_t completedOn = 0;
  auto tween = juggler.tween(target, 0.1, {{"x", 100}});
  // The count includes the first run: 0 to 100, back to 0, and to 100 again. That makes three runs
  // of six frames with onRepeat called twice, between them.
  tween->setRepeatCount(3).setReverse(true);
  tween->setOnRepeat([&] { ++repeats; }).setOnComplete([&] { completedOn = frame(); });
  advance(6);
  EXPECT_EQ(target->x(), 100);
  advance(3);
  EXPECT_NEAR(target->x(), 50, 1e-9);  // half way back
  advance(3);
  EXPECT_EQ(target->x(), 0);
  advance(6);
  EXPECT_EQ(target->x(), 100);
  EXPECT_EQ(repeats, 2);
  EXPECT_EQ(completedOn, 18u);
}

TEST_F(TweenFixture, RepeatCountZeroRunsUntilRemoved) {
  auto tween = juggler.tween(target, 0.05, {{"alpha", 0}});
  tween->setRepeatCount(0);
  int repeats = 0;
  tween->setOnRepeat([&] { ++repeats; });
  advance(60);
  // A run of 0.05 s takes 3 frames, so 60 frames hold 20 runs, and with no last run each end
  // counts as a repeat.
  EXPECT_EQ(repeats, 20);
  EXPECT_TRUE(juggler.contains(tween));
  juggler.remove(tween);
  EXPECT_FALSE(juggler.containsTweens(target));
}

TEST_F(TweenFixture, OnCompleteMayRemoveAndDestroyTheTarget) {
  engine.stage().addChild(target);
  std::weak_ptr<Quad> watch = target;
  auto tween = juggler.tween(target, 0.1, {{"scale", 2}});
  tween->setOnComplete([&] {
    // The target is destroyed while its own tween is still inside onComplete. The weak pointer
    // expiring shows that neither the tween nor the juggler keeps it alive, and the two later
    // frames check that nothing touches it again.
    target->removeFromParent(true);
    target.reset();
  });
  advance(6);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(engine.stage().numChildren(), 0);
  advance(2);
}

TEST_F(TweenFixture, TweenOfADestroyedTargetEndsSilently) {
  int updates = 0, completes = 0;
  auto tween = juggler.tween(target, 0.2, {{"x", 100}, {"rotation", 1}});
  tween->setOnUpdate([&] { ++updates; }).setOnComplete([&] { ++completes; });
  advance(3);
  target.reset();
  advance(20);
  // One update per frame although two properties are animated. Once the target is gone the tween
  // counts as complete and leaves the juggler, but onComplete stays uncalled, so code relying on
  // that callback must not expect it here.
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(juggler.contains(tween));
  EXPECT_TRUE(tween->isComplete());
}

TEST_F(TweenFixture, CallbacksMayAddAndRemoveTweens) {
  auto other = std::make_shared<Quad>(1, 1);
  std::vector<std::string> log;
  auto second = std::make_shared<Tween>(other, 0.05);
  second->animate("y", 30).setOnStart([&] { log.push_back("second starts @" + std::to_string(frame())); });
  auto first = juggler.tween(target, 0.05, {{"x", 30}});
  first->setOnComplete([&] {
    log.push_back("first completes @" + std::to_string(frame()));
    // Adds to and removes from the juggler's list while it is being processed. `second` must wait
    // for the next frame, hence its start at 4 and its end at 6, and `doomed` is removed along
    // with the tween whose callback is running.
    juggler.add(second);
    juggler.removeTweens(target);
  });
  auto doomed = juggler.tween(target, 1.0, {{"alpha", 0.5}});
  advance(3);
  EXPECT_FALSE(juggler.contains(doomed));
  advance(3);
  EXPECT_EQ(log, (std::vector<std::string>{"first completes @3", "second starts @4"}));
  EXPECT_EQ(other->y(), 30);
}

TEST_F(TweenFixture, RemoveTweensMatchesTheTargetByIdentity) {
  auto other = std::make_shared<Quad>(1, 1);
  juggler.tween(target, 1, {{"x", 1}});
  juggler.tween(target, 1, {{"y", 1}});
  auto kept = juggler.tween(other, 1, {{"x", 1}});
  EXPECT_TRUE(juggler.containsTweens(target));
  juggler.removeTweens(target);
  EXPECT_FALSE(juggler.containsTweens(target));
  EXPECT_TRUE(juggler.containsTweens(other));
  EXPECT_EQ(juggler.size(), 1);
}

TEST_F(TweenFixture, AnyValueTweensThroughAGetterAndSetter) {
  struct Volume {
    double level = 1.0;
  };
  auto volume = std::make_shared<Volume>();
  auto tween = std::make_shared<Tween>(volume, 0.1, "easeIn");
  // The lambdas hold a raw pointer so as not to extend the life of the target; `volume` itself
  // stays alive to the end of the test.
  tween->animate([v = volume.get()] { return v->level; }, [v = volume.get()](double x) { v->level = x; },
                 0.0);
  juggler.add(tween);
  advance(3);
  // easeIn is cubic: half way in time it has covered 0.5^3 = 0.125 of the path from 1 to 0.
  EXPECT_NEAR(volume->level, 1.0 - 0.125, 1e-9);
  EXPECT_EQ(tween->target(), volume.get());
  // Named properties need a display object, so a plain struct can be animated just through a
  // getter and setter.
  EXPECT_THROW(tween->animate("x", 1), std::invalid_argument);
  advance(3);
  EXPECT_EQ(volume->level, 0.0);
}

TEST_F(TweenFixture, NamedPropertiesAndBadInput) {
  auto tween = std::make_shared<Tween>(target, 0.1);
  tween->animate("width", 40).animate("pivotX", 5).animate("pivotY", 5).fadeTo(0.5);
  EXPECT_TRUE(tween->animatesProperty("width"));
  EXPECT_EQ(tween->getEndValue("alpha"), 0.5);
  // x is a valid property, but this tween does not animate it, so there is no end value to return.
  EXPECT_THROW(tween->getEndValue("x"), std::invalid_argument);
  EXPECT_THROW(tween->animate("colour", 1), std::invalid_argument);
  EXPECT_THROW(Tween(target, 1, "wobble"), std::invalid_argument);
  EXPECT_THROW(Tween(std::shared_ptr<Quad>(), 1), std::invalid_argument);
  juggler.add(tween);
  advance(6);
  EXPECT_NEAR(target->width(), 40, 1e-9);
  EXPECT_EQ(target->alpha(), 0.5);
}

TEST_F(TweenFixture, ACallbackMaySetOrClearItselfAndOthersWhileItRuns) {
  // A capture too large for std::function's small buffer, kept across frames.
  std::vector<std::string> log;
  const double a = 1, b = 2, c = 3;
  auto tween = juggler.tween(target, 0.1, {{"x", 10}});
  int updates = 0;
  tween->setOnUpdate([&, a, b, c] {
    if (++updates == 2) {
      // Replaces the callback from inside itself, then goes on to use its captures a, b and c for
      // the log line. The running function must therefore stay alive until it returns; the new one
      // takes over from frame 3.
      tween->setOnUpdate([&] { log.push_back("replaced"); });
      tween->setOnComplete(nullptr);
    }
    log.push_back("large " + std::to_string(static_cast<int>(a + b + c)));
  });
  tween->setOnComplete([&] { log.push_back("complete"); });
  advance(4);
  EXPECT_EQ(log, (std::vector<std::string>{"large 6", "large 6", "replaced", "replaced"}));

  auto once = juggler.tween(target, 0.1, {{"y", 10}});
  int runs = 0;
  once->setOnUpdate([&] {
    ++runs;
    once->setOnUpdate(nullptr);
  });
  // These six frames also take the first tween past its end at frame 6, which is where a surviving
  // onComplete would have logged.
  advance(6);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(log.back(), "replaced");  // the cleared onComplete stayed cleared
}
