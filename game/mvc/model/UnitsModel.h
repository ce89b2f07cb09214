#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/mvc/model/Model.h"
#include "game/interfaces/WindowState.h"

namespace quorrin {

// The units screen's model: the units group, the recruit window, and recruiting and upgrading the
// soldiers of the four slots. Every change of a slot or of the coins is saved at once.
class UnitsModel : public Model {
public:
  // Soldier types by level 1 to 5 (entry 0 unused).
  static constexpr std::array<const char*, 6> SOLDIER_NAMES{
      "", "STONE THROWER", "ARCHER", "CROSSBOWMAN", "GUNNER", "CANNONIER"};

  UnitsModel();

  std::string soldierRecruitViewState = WindowState::IDLE;

  void init();
  void openRecruitWindow();
  void closeRecruitWindow();
  // Takes `cost` coins and raises the slot one level (an empty slot gets a stone thrower). False (nothing
  // changes) when the coins do not cover the cost, the cost is not this step's (costFor), the slot is out
  // of range or at the top level, or an empty slot is not the next one to fill.
  bool upgradeSoldier(int slotClicked, std::int32_t cost);
  // Whether an empty slot may be recruited into: slot 0, or a slot whose left neighbour is filled.
  static bool recruitable(int slot);
  // What the next level of a slot costs from `level`: the slot's recruit price for an empty slot, the
  // soldier price of the level otherwise; 0 at the top level.
  static std::int32_t costFor(int slot, std::int32_t level);
  void dispose() override;
};

}  // namespace quorrin
