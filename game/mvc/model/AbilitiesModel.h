#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/generic/AbilityRecord.h"
#include "game/mvc/model/Model.h"
#include "game/interfaces/WindowState.h"

namespace quorrin {

// The abilities screen's model: the abilities group, the ability window, and learning and upgrading the
// hero's four abilities. Every change of a level or of the coins is saved at once.
class AbilitiesModel : public Model {
public:
  static constexpr int ABILITY_COUNT = 4;
  // The abilities in the order of their records and their base costs.
  static constexpr std::array<const char*, ABILITY_COUNT> ABILITIES{"RAGE", "ARROW BARRAGE",
                                                                    "CANNONBALL BARRAGE", "EXPLOSIVE SHOT"};

  AbilitiesModel();

  std::string abilityUpgradeViewState = WindowState::IDLE;

  void init();
  void openAbilityWindow();
  void closeAbilityWindow();
  // Pays the named ability's cost and raises it one level; the next level then costs one base more.
  // False (nothing changes) for an unknown name or when the coins do not cover the cost.
  bool upgradeAbility(const std::string& ability);
  // The hero's record of that ability, or null.
  static AbilityRecord* getAbilityObject(const std::string& abilityName);
  // The index of a name in the fixed order, or -1.
  static int indexOf(const std::string& abilityName);
  // What the step from `level` to the next costs for ability `index`: its base times (level + 1),
  // kept within the 32-bit range.
  static std::int32_t costOfStep(int index, std::int32_t level);
  void dispose() override;
};

}  // namespace quorrin
