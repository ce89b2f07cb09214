/*
 * Drives a button with touches and mouse moves sent through a TouchProcessor, and checks the
 * events it sends, its state and the texture it shows. The fixture puts a 100 x 40 button at (50,
 * 50), so it covers x 50 to 150 and y 50 to 90 of the stage. Input is queued first and delivered
 * by advanceTime(), after which the tests compare the log of events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"
#include "engine/input/TouchProcessor.h"
#include "engine/render/Texture.h"
#include "engine/text/TextField.h"

using namespace engine;

namespace {

class ButtonFixture : public ::testing::Test {
protected:
  void SetUp() override {
    stage = std::make_shared<Stage>(400, 300);
    up = Texture::empty(100, 40);
    down = Texture::empty(100, 40);
    over = Texture::empty(100, 40);
    button = stage->addChild(std::make_shared<Button>(up, "", down, over));
    button->setPosition(50, 50);
    for (const char* type : {EventType::BUTTON_DOWN, EventType::BUTTON_UP, EventType::TRIGGERED})
      button->addEventListener(type, [this, type](Event&) { log.push_back(type); });
    touches = std::make_unique<TouchProcessor>(stage);
  }
  // Sends one phase of finger 1 and advances a frame at once, so the button has reacted when this
  // returns. The fixed id makes successive calls one continuing touch.
  void touch(const char* phase, double x, double y) {
    touches->enqueue(1, phase, x, y);
    touches->advanceTime(1.0 / 60);
  }

  std::shared_ptr<Stage> stage;
  std::shared_ptr<Texture> up, down, over;
  std::shared_ptr<Button> button;
  std::unique_ptr<TouchProcessor> touches;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(ButtonFixture, TapOverTheButtonSendsAllThreeEvents) {
  touch(TouchPhase::BEGAN, 60, 60);
  EXPECT_EQ(log, (std::vector<std::string>{"buttonDown"}));
  EXPECT_EQ(button->state(), Button::State::Down);
  EXPECT_EQ(button->body()->texture(), down);
  touch(TouchPhase::ENDED, 140, 80);
  EXPECT_EQ(log, (std::vector<std::string>{"buttonDown", "buttonUp", "triggered"}));
  EXPECT_EQ(button->state(), Button::State::Up);
}

TEST_F(ButtonFixture, ReleaseOutsideIsNotATrigger) {
  touch(TouchPhase::BEGAN, 60, 60);
  touch(TouchPhase::MOVED, 300, 200);
  EXPECT_EQ(button->state(), Button::State::Up);  // shows up while the finger is away
  touch(TouchPhase::MOVED, 70, 70);
  EXPECT_EQ(button->state(), Button::State::Down);
  touch(TouchPhase::MOVED, 151, 60);
  touch(TouchPhase::ENDED, 151, 60);  // one pixel right of the button
  // Sliding out, back in and out again changes the state but sends nothing: the whole touch gives
  // one buttonDown and one buttonUp.
  EXPECT_EQ(log, (std::vector<std::string>{"buttonDown", "buttonUp"}));
}

TEST_F(ButtonFixture, ContentShrinksAroundItsCentreWhilePressedButTheHitAreaStays) {
  touch(TouchPhase::BEGAN, 60, 60);
  Rectangle shown = button->body()->getBounds(stage.get());
  // The body shrinks to 0.9: 100 becomes 90 and 40 becomes 36. Half of each loss goes to either
  // side, so the corner moves from (50, 50) to (55, 52).
  EXPECT_NEAR(shown.width, 90, 1e-9);
  EXPECT_NEAR(shown.x, 55, 1e-9);
  EXPECT_NEAR(shown.y, 52, 1e-9);
  EXPECT_NEAR(button->width(), 100, 1e-9);
  // A release at the very edge, outside the shrunk picture, still triggers.
  touch(TouchPhase::ENDED, 52, 51);
  EXPECT_EQ(log.back(), "triggered");
}

TEST_F(ButtonFixture, DisabledButtonIgnoresTouches) {
  auto disabled = Texture::empty(100, 40);
  button->setDisabledState(disabled);
  button->setEnabled(false);
  EXPECT_EQ(button->body()->texture(), disabled);
  touch(TouchPhase::BEGAN, 60, 60);
  touch(TouchPhase::ENDED, 60, 60);
  EXPECT_TRUE(log.empty());
  button->setEnabled(true);
  EXPECT_EQ(button->body()->texture(), up);
}

TEST_F(ButtonFixture, HoveringMouseShowsTheOverTexture) {
  touches->enqueueMouseMove(60, 60);
  touches->advanceTime(1.0 / 60);
  EXPECT_EQ(button->state(), Button::State::Over);
  EXPECT_EQ(button->body()->texture(), over);
  touches->enqueueMouseMove(300, 250);
  touches->advanceTime(1.0 / 60);
  EXPECT_EQ(button->state(), Button::State::Up);
}

TEST_F(ButtonFixture, TriggeredHandlerMayDisposeItsButton) {
  // A weak pointer watches the button without owning it. The handler drops the stage's reference
  // and the fixture's, so the button must be gone once the touch is handled, yet survive until its
  // own event has been sent.
  std::weak_ptr<Button> watch = button;
  button->addEventListener(EventType::TRIGGERED, [this](Event&) {
    button->removeFromParent(true);
    button.reset();
  });
  touch(TouchPhase::BEGAN, 60, 60);
  touch(TouchPhase::ENDED, 60, 60);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(stage->numChildren(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"buttonDown", "buttonUp", "triggered"}));
}

TEST_F(ButtonFixture, ButtonRemovedWhilePressedNeverTriggers) {
  // Limits the removal to the first press; otherwise the second tap below would take the button
  // away again before it could trigger.
  bool removeOnce = true;
  button->addEventListener(EventType::BUTTON_DOWN, [&](Event&) {
    if (std::exchange(removeOnce, false)) button->removeFromParent();
  });
  touch(TouchPhase::BEGAN, 60, 60);
  touch(TouchPhase::ENDED, 60, 60);
  EXPECT_EQ(log, (std::vector<std::string>{"buttonDown"}));
  EXPECT_EQ(button->state(), Button::State::Up);
  // Back on the stage it works as before.
  stage->addChild(button);
  touch(TouchPhase::BEGAN, 60, 60);
  touch(TouchPhase::ENDED, 60, 60);
  EXPECT_EQ(log.back(), "triggered");
}

TEST_F(ButtonFixture, TheButtonItselfIsTheTouchTargetAndCaptionIsATextField) {
  EXPECT_EQ(stage->hitTest({60, 60}), button.get());
  // The caption object exists only while there is text: setText() creates it, and an empty string
  // drops it again.
  EXPECT_EQ(button->textField(), nullptr);
  button->setText("PLAY");
  ASSERT_NE(button->textField(), nullptr);
  EXPECT_EQ(button->textField()->text(), "PLAY");
  EXPECT_EQ(stage->hitTest({100, 70}), button.get());
  button->setText("");
  EXPECT_EQ(button->textField(), nullptr);
  EXPECT_THROW(Button(nullptr), std::invalid_argument);
}
