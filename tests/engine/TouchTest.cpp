/*
 * Feeds raw pointer input into a TouchProcessor and checks which display objects hear about it, in
 * what order and with which phases. Input is only queued by the enqueue calls; frame() makes the
 * processor turn the queue into TouchEvents that bubble from the target up to the stage. The
 * fixture's listeners log these calls in received, and those on `left` also store the touches in
 * leftEvents. Tests often clear received between steps so that expectations cover just the latest
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/input/TouchEvent.h"
#include "engine/input/TouchProcessor.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// One record per listener call, so an event that bubbles through three objects leaves three
// records. Names are kept rather than pointers, so a record stays readable after its object is
// gone.
struct Received {
  std::string listener;
  std::string target;
  std::vector<std::string> phases;  // of every touch in the event, by id order of the event
};

class TouchFixture : public ::testing::Test {
protected:
  void SetUp() override {
    stage = std::make_shared<Stage>(400, 300);
    stage->setName("stage");
    layer = stage->addChild(std::make_shared<Sprite>());
    layer->setName("layer");
    left = layer->addChild(std::make_shared<Quad>(100, 100));
    left->setName("left");
    right = layer->addChild(std::make_shared<Quad>(100, 100));
    right->setName("right");
    // With this shift `left` covers x 0 to 100 and `right` x 200 to 300, both y 0 to 100. Hence
    // (50, 50) hits `left`, (250, 50) hits `right`, and (150, 150) misses both quads.
    right->setX(200);
    processor = std::make_unique<TouchProcessor>(stage);
    for (auto obj : std::vector<std::shared_ptr<DisplayObject>>{stage, layer, left, right}) listen(obj);
  }

  void listen(const std::shared_ptr<DisplayObject>& obj) {
    // The listener's name is copied at registration, so setName must come before listen(). The
    // closure holds no pointer to obj, which would otherwise keep the object alive and spoil the
    // test where a target dies.
    obj->addEventListener(EventType::TOUCH, [this, name = obj->name()](Event& e) {
      auto& te = static_cast<TouchEvent&>(e);
      Received r{name, static_cast<DisplayObject*>(e.target())->name(), {}};
      for (const Touch& t : te.touches()) r.phases.push_back(t.phase());
      received.push_back(r);
      // Copies the touches, so the phase and positions of an earlier frame can still be checked
      // after later frames have moved the touch on.
      if (name == "left") leftEvents.push_back(te.touches());
    });
  }

  std::vector<std::string> listenersHit() const {
    std::vector<std::string> out;
    for (const auto& r : received) out.push_back(r.listener);
    return out;
  }

  void frame() { processor->advanceTime(kFrame); }

  std::shared_ptr<Stage> stage;
  std::shared_ptr<Sprite> layer;
  std::shared_ptr<Quad> left, right;
  std::unique_ptr<TouchProcessor> processor;
  std::vector<Received> received;
  std::vector<std::vector<Touch>> leftEvents;
};

}  // namespace

TEST_F(TouchFixture, BubblesFromTheHitObjectToTheStage) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  frame();
  EXPECT_EQ(listenersHit(), (std::vector<std::string>{"left", "layer", "stage"}));
  // The target stays the object that was hit while the listener changes on the way up.
  for (const auto& r : received) EXPECT_EQ(r.target, "left");
  ASSERT_EQ(leftEvents.size(), 1u);
  EXPECT_EQ(leftEvents[0][0].tapCount(), 1);
  EXPECT_EQ(leftEvents[0][0].target(), left.get());
}

TEST_F(TouchFixture, TouchStaysWithItsTargetAfterLeavingIt) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  frame();
  received.clear();
  processor->enqueue(1, TouchPhase::MOVED, 250, 50);  // over `right` now
  frame();
  processor->enqueue(1, TouchPhase::ENDED, 250, 50);
  frame();
  for (const auto& r : received) EXPECT_EQ(r.target, "left");
  ASSERT_EQ(leftEvents.size(), 3u);
  const Touch& moved = leftEvents[1][0];
  EXPECT_EQ(moved.phase(), TouchPhase::MOVED);
  EXPECT_EQ(moved.getPreviousLocation(nullptr), (Point{50, 50}));
  // Both points are converted into the space of `right`, whose origin is at x 200: the touch went
  // from -150 to 50, a movement of 200, and its location there is (50, 50).
  EXPECT_EQ(moved.getMovement(right.get()), (Point{200, 0}));
  EXPECT_EQ(moved.getLocation(right.get()), (Point{50, 50}));
  EXPECT_EQ(leftEvents[2][0].phase(), TouchPhase::ENDED);
  // An ended touch is still delivered with its event, and is dropped from the current touches by
  // the time the frame returns.
  EXPECT_TRUE(processor->currentTouches().empty());
}

TEST_F(TouchFixture, TwoTouchesShowTheUnchangedOneAsStationary) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  frame();
  received.clear();
  processor->enqueue(2, TouchPhase::BEGAN, 250, 50);
  frame();
  // Only the new touch's target hears it; the event holds both touches.
  EXPECT_EQ(listenersHit(), (std::vector<std::string>{"right", "layer", "stage"}));
  EXPECT_EQ(received[0].phases, (std::vector<std::string>{TouchPhase::STATIONARY, TouchPhase::BEGAN}));
  received.clear();

  // Both move in one frame: each target hears the event once, shared parents once.
  processor->enqueue(1, TouchPhase::MOVED, 60, 50);
  processor->enqueue(2, TouchPhase::MOVED, 260, 50);
  frame();
  // The chain of touch 1 is served first and already includes layer and stage, so touch 2 adds
  // just `right` at the end.
  EXPECT_EQ(listenersHit(), (std::vector<std::string>{"left", "layer", "stage", "right"}));
  EXPECT_EQ(received[0].phases, (std::vector<std::string>{TouchPhase::MOVED, TouchPhase::MOVED}));
}

TEST_F(TouchFixture, SeveralChangesOfOneTouchInAFrameAreSeparateEvents) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  // Merging these three into the latest state would lose the press and the move, so the processor
  // has to dispatch a change before it takes the next one of the same id.
  processor->enqueue(1, TouchPhase::MOVED, 55, 50);
  processor->enqueue(1, TouchPhase::ENDED, 55, 50);
  frame();
  ASSERT_EQ(leftEvents.size(), 3u);
  EXPECT_EQ(leftEvents[0][0].phase(), TouchPhase::BEGAN);
  EXPECT_EQ(leftEvents[1][0].phase(), TouchPhase::MOVED);
  EXPECT_EQ(leftEvents[2][0].phase(), TouchPhase::ENDED);
}

TEST_F(TouchFixture, EventHelpersFilterByTargetAndPhase) {
  TouchEvent* seen = nullptr;
  std::vector<std::string> found;
  stage->addEventListener(EventType::TOUCH, [&](Event& e) {
    auto& te = static_cast<TouchEvent&>(e);
    seen = &te;
    found.clear();
    found.push_back(te.getTouch(left.get()) ? "left" : "-");
    found.push_back(te.getTouch(layer.get(), TouchPhase::BEGAN) ? "layer-began" : "-");
    found.push_back(te.getTouch(right.get()) ? "right" : "-");
    // `layer` is an ancestor of the touched quad, so asking for its touches also finds those on
    // its children.
    found.push_back(std::to_string(te.getTouches(layer.get()).size()));
    found.push_back(te.interactsWith(left.get()) ? "interacts" : "-");
  });
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  frame();
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(found, (std::vector<std::string>{"left", "layer-began", "-", "1", "interacts"}));
  processor->enqueue(1, TouchPhase::ENDED, 50, 50);
  frame();
  // An ended touch is still found by target, with a count of 1, but no longer counts as an
  // interaction.
  EXPECT_EQ(found, (std::vector<std::string>{"left", "-", "-", "1", "-"}));
}

TEST_F(TouchFixture, ATargetThatLeftTheStageOrDiedHearsNoMore) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  processor->enqueue(2, TouchPhase::BEGAN, 250, 50);
  frame();
  received.clear();
  // Covers two ways to lose a target: `left` leaves the stage but is still owned by the fixture,
  // while `right` also loses the fixture's pointer. Even the stage stays silent about later moves,
  // yet the ended touches must still be cleared from the processor.
  left->removeFromParent();
  layer->removeChild(right);
  right.reset();
  processor->enqueue(1, TouchPhase::MOVED, 60, 50);
  processor->enqueue(2, TouchPhase::MOVED, 260, 50);
  frame();
  EXPECT_TRUE(received.empty());
  processor->enqueue(1, TouchPhase::ENDED, 60, 50);
  processor->enqueue(2, TouchPhase::ENDED, 260, 50);
  frame();
  EXPECT_TRUE(processor->currentTouches().empty());
}

TEST_F(TouchFixture, MouseHoversAndTheOldTargetSeesTheHoverLeave) {
  processor->enqueueMouseMove(50, 50);
  frame();
  ASSERT_EQ(leftEvents.size(), 1u);
  EXPECT_EQ(leftEvents[0][0].phase(), TouchPhase::HOVER);
  processor->enqueueMouseMove(250, 50);
  frame();
  // `left` hears once more and finds no touch on itself any longer.
  ASSERT_EQ(leftEvents.size(), 2u);
  EXPECT_FALSE(leftEvents[1][0].isTouching(left.get()));
  EXPECT_TRUE(leftEvents[1][0].isTouching(right.get()));

  // Pressing the button turns the hover into a touch on the object below.
  processor->enqueueMouseButton(250, 50, true);
  // Press and move are queued for one frame. The press fixes `right` as the target, so the move
  // back over `left` changes the phase to MOVED but not the target.
  processor->enqueueMouseMove(50, 50);
  frame();
  const Touch& mouse = processor->currentTouches().at(0);
  EXPECT_EQ(mouse.phase(), TouchPhase::MOVED);
  EXPECT_EQ(mouse.target(), right.get());
}

TEST_F(TouchFixture, QuickSecondTapNearTheFirstCountsTwo) {
  int lastTapCount = 0;
  left->addEventListener(EventType::TOUCH, [&](Event& e) {
    if (auto* t = static_cast<TouchEvent&>(e).getTouch(left.get(), TouchPhase::BEGAN))
      lastTapCount = t->tapCount();
  });
  auto tap = [&](double x) {
    processor->enqueue(1, TouchPhase::BEGAN, x, 50);
    frame();
    processor->enqueue(1, TouchPhase::ENDED, x, 50);
    frame();
  };
  // The second press comes two frames after the first and 5 px away, so it counts as a double tap.
  // After 30 more frames the same spot starts again at 1.
  tap(50);
  tap(55);
  EXPECT_EQ(lastTapCount, 2);
  for (int i = 0; i < 30; ++i) frame();  // half a second later
  tap(55);
  EXPECT_EQ(lastTapCount, 1);
}

TEST_F(TouchFixture, WheelMakesASyntheticPinchThatEndsWhenTheWheelRests) {
  std::vector<double> distances;
  std::vector<std::string> phases;
  stage->addEventListener(EventType::TOUCH, [&](Event& e) {
    auto touches = static_cast<TouchEvent&>(e).getTouches(stage.get());
    // Other touch events also reach the stage; the pinch is recognised by its two simultaneous
    // touches.
    if (touches.size() != 2) return;
    distances.push_back(std::abs(touches[1]->globalX() - touches[0]->globalX()));
    phases.push_back(touches[1]->phase());
  });
  processor->enqueueWheel(150, 150, 1);
  frame();
  processor->enqueueWheel(150, 150, 1);
  frame();
  processor->enqueueWheel(150, 150, -1);
  frame();
  // Three wheel steps give at least four records, because the first step yields both the start of
  // the pinch at its initial distance and a first spread. Asserting the size stops the test before
  // the indexing below could run past the end.
  ASSERT_GE(distances.size(), 4u);
  EXPECT_EQ(phases.front(), TouchPhase::BEGAN);
  EXPECT_DOUBLE_EQ(distances[0], 2 * TouchProcessor::WHEEL_START_RADIUS);
  EXPECT_GT(distances[1], distances[0]);  // wheel up spreads
  EXPECT_GT(distances[2], distances[1]);
  EXPECT_LT(distances[3], distances[2]);  // wheel down pinches
  EXPECT_EQ(processor->currentTouches().size(), 2u);
  // Twenty frames without wheel input, a third of a second, are enough for the processor to end
  // both synthetic touches by itself.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(phases.back(), TouchPhase::ENDED);
  EXPECT_TRUE(processor->currentTouches().empty());
}

TEST_F(TouchFixture, PointerDuringTheWheelPinchAddsNoThirdTouch) {
  processor->enqueueMouseMove(50, 50);
  // The hover already exists as a touch here, so the pinch has to replace it and the later mouse
  // move must not bring it back.
  frame();
  processor->enqueueWheel(150, 150, 1);
  processor->enqueueMouseMove(160, 150);
  frame();
  ASSERT_EQ(processor->currentTouches().size(), 2u);
  for (const Touch& t : processor->currentTouches()) EXPECT_NE(t.id(), TouchProcessor::MOUSE_ID);
  // A click ends the pinch and becomes the only touch.
  processor->enqueueMouseButton(160, 150, true);
  frame();
  ASSERT_EQ(processor->currentTouches().size(), 1u);
  EXPECT_EQ(processor->currentTouches()[0].id(), TouchProcessor::MOUSE_ID);
}

TEST_F(TouchFixture, WheelWaitsWhileAButtonIsDownAndBadPhasesThrow) {
  processor->enqueueMouseButton(50, 50, true);
  frame();
  processor->enqueueWheel(50, 50, 1);
  frame();
  EXPECT_EQ(processor->currentTouches().size(), 1u);
  // An unknown phase is rejected when queued, so the error surfaces at the caller and not in a
  // later frame.
  EXPECT_THROW(processor->enqueue(3, "pressed", 0, 0), std::invalid_argument);
  // A move of a touch never begun is dropped.
  processor->enqueue(9, TouchPhase::MOVED, 10, 10);
  frame();
  EXPECT_EQ(processor->currentTouches().size(), 1u);
}

TEST_F(TouchFixture, CancelEndsEveryTouchAtTheNextFrame) {
  processor->enqueue(1, TouchPhase::BEGAN, 50, 50);
  processor->enqueue(2, TouchPhase::BEGAN, 250, 50);
  frame();
  processor->cancelTouches();
  frame();
  EXPECT_TRUE(processor->currentTouches().empty());
  // Cancelling reaches listeners as an ordinary ENDED, so a handler that releases its state on
  // ENDED needs no separate case.
  EXPECT_EQ(leftEvents.back()[0].phase(), TouchPhase::ENDED);
}
