/*
 * Checks on which frames a held arrow button yields a step, counting one frame() call per frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/mvc/view/HoldStepper.h"

using quorrin::HoldStepper;

TEST(AttributeHoldStepper, StepsAtThePressThenFasterDownToEveryThirdFrame) {
  HoldStepper stepper;
  std::vector<int> steps;
  // Frame 0 is the frame of the press.
  EXPECT_EQ(stepper.press(true), 1);
  steps.push_back(0);
  EXPECT_EQ(stepper.frame(), 0);
  for (int frame = 1; frame <= 96; ++frame)
    if (int s = stepper.frame()) {
      EXPECT_EQ(s, 1);
      steps.push_back(frame);
    }
  // The gaps shrink from 30 frames to 21, 14, 9, 6 and 4, then stay at 3: 0 + 30 = 30, 30 + 21 =
  // 51, and so on up to 96.
  EXPECT_EQ(steps, (std::vector<int>{0, 30, 51, 65, 74, 80, 84, 87, 90, 93, 96}));
}

TEST(AttributeHoldStepper, ReleaseStopsBothArrowsAndUpWinsWhileBothAreHeld) {
  HoldStepper stepper;
  EXPECT_EQ(stepper.press(false), -1);
  EXPECT_EQ(stepper.press(true), 1);
  // Uses up the press's own frame, so the first repeat falls on the last of the 30 calls below.
  stepper.frame();
  int last = 0;
  for (int i = 0; i < 30; ++i)
    if (int s = stepper.frame()) last = s;
  EXPECT_EQ(last, 1);
  stepper.release();
  EXPECT_FALSE(stepper.held());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(stepper.frame(), 0);
  // A new press starts the slow cadence again.
  stepper.press(false);
  stepper.frame();
  for (int i = 1; i < 30; ++i) EXPECT_EQ(stepper.frame(), 0);
  EXPECT_EQ(stepper.frame(), -1);
}
