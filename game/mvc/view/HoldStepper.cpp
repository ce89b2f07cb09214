/*
 * Turns a held arrow into steps: press answers the first, frame counts down to each later one, and
 * release stops them.
 */
#include "game/mvc/view/HoldStepper.h"

namespace quorrin {

int HoldStepper::press(bool up) {
  (up ? increase : decrease) = true;
  changeCounter = counterTotal = FIRST_WAIT;
  pressFrame_ = true;
  return up ? 1 : -1;
}

void HoldStepper::release() {
  increase = decrease = false;
  pressFrame_ = false;
}

int HoldStepper::frame() {
  if (!held()) return 0;
  if (pressFrame_) {
    pressFrame_ = false;
    return 0;
  }
  if (--changeCounter > 0) return 0;
  counterTotal = static_cast<int>(counterTotal * SHRINK);
  changeCounter = counterTotal;
  // A wait of 4 shrinks to 2 and is raised to 3.
  if (changeCounter < SHORTEST_WAIT) changeCounter = counterTotal = SHORTEST_WAIT;
  return increase ? 1 : -1;
}

}  // namespace quorrin
