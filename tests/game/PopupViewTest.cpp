/*
 * Drives a popup window through opening, closing and removal on a headless engine whose clock is
 * moved by hand, so that animation states can be read at chosen moments. The test window supplies
 * the content and counts button presses and close calls, while the fixture advances time and
 * injects touches. The tests put the window on the stage before they advance time, then close it
 * and watch how input, animation and the close call end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/render/Texture.h"
#include "game/Quorrin.h"
#include "game/display/Button.h"
#include "game/mvc/view/PopupView.h"

using namespace quorrin;

namespace {
// A window of a 200 x 100 picture with one button; it counts its close calls and may drop itself.
class TestWindow : public PopupView {
public:
  std::function<void()> onClosed;
  int closedCalls = 0;
  int presses = 0;
  std::shared_ptr<Button> button;

protected:
  void draw() override {
    content()->addChild(std::make_shared<engine::Quad>(200, 100, 0x334455));
    button = content()->addChild(std::make_shared<Button>(engine::Texture::empty(40, 20, 1, 0xffffffff)));
    button->setPosition(10, 10);
    onTriggered(button, [this] { ++presses; });
  }
  void closed() override {
    // Counted before the callback runs, because the callback may release the last reference to
    // this window.
    ++closedCalls;
    if (onClosed) onClosed();
  }
};

class PopupViewTest : public ::testing::Test {
protected:
  void SetUp() override { Quorrin::setStageSize(720, 480); }
  void TearDown() override { Quorrin::setStageSize(720, 480); }

  void seconds(double s) { engine.runtime().advanceTime(s * 1000); }
  void tapButton(TestWindow& w) {
    // (20, 10) is the middle of the 40 x 20 button; converting it to stage coordinates takes in
    // the content's pivot, position and scale. Each touch phase gets a frame of its own.
    engine::Point p = w.button->localToGlobal({20, 10});
    engine.headless().injectTouch(1, "began", p.x, p.y);
    engine.runtime().advanceFrames(1);
    engine.headless().injectTouch(1, "ended", p.x, p.y);
    engine.runtime().advanceFrames(1);
  }

  // Must be declared before the engine, whose initializer takes it: members are initialised in
  // declaration order.
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine{engine::EngineConfig{720, 480, true, clock}};
};
}  // namespace

TEST_F(PopupViewTest, OpensCentredWithTheBackdropAndContentAnimations) {
  auto window = std::make_shared<TestWindow>();
  engine.stage().addChild(window);
  EXPECT_DOUBLE_EQ(window->backdrop()->alpha(), 0);
  EXPECT_DOUBLE_EQ(window->content()->scale(), PopupView::OPEN_SCALE);
  // The content's centre stands on the screen's centre.
  EXPECT_DOUBLE_EQ(window->content()->pivotX(), 100);
  EXPECT_DOUBLE_EQ(window->content()->pivotY(), 50);
  EXPECT_DOUBLE_EQ(window->content()->x(), 360);
  EXPECT_DOUBLE_EQ(window->content()->y(), 240);

  // The content is opaque by 0.1 s while the backdrop is still near 0.25; at 0.22 s in all, both
  // have reached their final values.
  seconds(0.1);
  EXPECT_NEAR(window->content()->alpha(), 1, 1e-9);
  EXPECT_NEAR(window->backdrop()->alpha(), 0.25, 0.02);
  seconds(0.12);
  EXPECT_DOUBLE_EQ(window->backdrop()->alpha(), PopupView::BACKDROP_ALPHA);
  EXPECT_DOUBLE_EQ(window->content()->scale(), 1);
  EXPECT_TRUE(window->answersInput());

  // The backdrop takes every touch, also far from the window's art.
  EXPECT_EQ(engine.stage().hitTest({5, 5}), window->backdrop().get());
  EXPECT_EQ(engine.stage().hitTest({715, 475}), window->backdrop().get());
}

TEST_F(PopupViewTest, ClosingStopsInputAtOnceAndRunsTheCloseCallOnce) {
  auto window = std::make_shared<TestWindow>();
  engine.stage().addChild(window);
  seconds(0.3);
  tapButton(*window);
  ASSERT_EQ(window->presses, 1);

  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->close());
  EXPECT_FALSE(window->answersInput());
  tapButton(*window);
  EXPECT_EQ(window->presses, 1);  // dead from the start of the closing
  EXPECT_TRUE(window->goBack());  // a second close request changes nothing

  // The content has faded out at 0.1 s, but the close call waits for the rest of the closing and
  // has come by 0.22 s.
  seconds(0.1);
  EXPECT_NEAR(window->content()->alpha(), 0, 1e-9);
  EXPECT_EQ(window->closedCalls, 0);
  seconds(0.12);
  EXPECT_EQ(window->closedCalls, 1);
  EXPECT_DOUBLE_EQ(window->content()->scale(), PopupView::CLOSE_SCALE);
  EXPECT_DOUBLE_EQ(window->backdrop()->alpha(), 0);
  seconds(1);
  EXPECT_EQ(window->closedCalls, 1);
}

TEST_F(PopupViewTest, ClosingDuringTheOpeningTakesOverItsAnimation) {
  auto window = std::make_shared<TestWindow>();
  engine.stage().addChild(window);
  // Still inside the opening. An opening animation left running would compete with the closing for
  // the same scale and could pull it back towards 1.
  seconds(0.05);
  window->close();
  seconds(0.22);
  EXPECT_EQ(window->closedCalls, 1);
  EXPECT_DOUBLE_EQ(window->content()->scale(), PopupView::CLOSE_SCALE);
}

TEST_F(PopupViewTest, TheCloseCallMayDropTheWindow) {
  std::shared_ptr<TestWindow> window = std::make_shared<TestWindow>();
  std::weak_ptr<TestWindow> watch = window;
  int calls = 0;
  // Captures the local pointer by reference. A copy stored inside the window's own callback would
  // make the window own itself, and it would never expire.
  window->onClosed = [&] {
    ++calls;
    engine.stage().removeChild(window, true);
    window.reset();
  };
  engine.stage().addChild(window);
  seconds(0.3);
  window->close();
  seconds(0.3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.expired());
}

TEST_F(PopupViewTest, AWindowTakenOffTheStageWhileClosingNeverRunsItsCloseCall) {
  // The window sits one level down, so it leaves the stage through its parent's removal. The local
  // pointer keeps it alive for reading its count afterwards.
  auto holder = engine.stage().addChild(std::make_shared<engine::Sprite>());
  auto window = holder->addChild(std::make_shared<TestWindow>());
  seconds(0.3);
  window->close();
  seconds(0.1);
  // Only 0.1 s into the closing, before the close call is due; the 0.5 s that follow would be
  // ample for it.
  engine.stage().removeChild(holder, true);
  seconds(0.5);
  EXPECT_EQ(window->closedCalls, 0);
}
