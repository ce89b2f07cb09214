#pragma once

#include <string>

#include "engine/input/Touch.h"
#include "game/mvc/model/Model.h"
#include "game/interfaces/WindowState.h"

namespace quorrin {

// The area screen's model: which area is selected, the attack, and buying an area.
class AreaModel : public Model {
public:
  AreaModel();

  std::string areaViewUnlockState = WindowState::IDLE;
  // Lasting: the menu was asked for the battle; the selection no longer changes.
  bool attackAccepted = false;

  // Loads the area group and announces at its end.
  void init();
  // The selection of the run (not saved); ignored once the attack is accepted.
  void selectLevel(const std::string& levelName);
  // Acts on the selected area: a touch on its card, or the attack button (no touch). A locked area opens
  // the unlock window (a touch plays the click first), an unlocked one asks the menu for the battle.
  // A touch on another card does nothing.
  void areaTouch(const engine::Touch* touch = nullptr);
  void closeUnlockArea();
  // Buys the selected area when it is locked and the coins cover its cost; false (and nothing changes)
  // otherwise.
  bool unlockArea();
  void dispose() override;
};

}  // namespace quorrin
