#pragma once

namespace quorrin {

// The press-and-hold repeat of an amount's up and down arrows, counted in frames: one step at the press,
// the next 30 frames later, and each further wait 0.7 of the one before (cut to whole frames) until it
// is 3 frames, where it stays: steps at frames 0, 30, 51, 65, 74, 80, 84, 87, 90, ...
class HoldStepper {
public:
  static constexpr int FIRST_WAIT = 30;
  static constexpr int SHORTEST_WAIT = 3;
  static constexpr double SHRINK = 0.7;

  // An arrow goes down: it is held from now on. Answers the step to make at once (+1 up, -1 down).
  int press(bool up);
  // A release (or the end of a tap) lets go of both arrows.
  void release();
  // One frame. Answers the step due in it: +1, -1 or 0. Up wins while both arrows are held.
  int frame();
  bool held() const { return increase || decrease; }

  bool increase = false;
  bool decrease = false;
  int changeCounter = 0;
  int counterTotal = 0;

private:
  // The frame of the press has already made its step.
  bool pressFrame_ = false;
};

}  // namespace quorrin
