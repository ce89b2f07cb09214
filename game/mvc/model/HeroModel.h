#pragma once

#include <cstdint>
#include <string>

#include "game/mvc/model/Model.h"
#include "game/interfaces/WindowState.h"

namespace quorrin {

// The hero screen's model: the hero group, the attribute window, spending and buying attribute points.
// Every change of the hero or the coins is saved at once.
class HeroModel : public Model {
public:
  HeroModel();

  std::string attributeUpgradeViewState = WindowState::IDLE;

  // The first hero screen of a menu state finds the group loaded by the menu's own loading; every later
  // one (and one over a battle) loads it.
  void init();
  void openAttributeWindow();
  void closeAttributeWindow();
  // One unspent point onto "STRENGTH", "ARMOR", "INTELLECT" or "TACTICS"; false (nothing changes) without
  // a point to spend or for another name.
  bool useAttributePoint(const std::string& attribute);
  // Adds bought points; neither saves nor announces (the coins are taken right after).
  void addAttributePoints(std::int32_t pointsAmount);
  // Takes coins, saves and announces, and refreshes the menu's coin count; false (nothing changes) when
  // the coins do not cover the amount.
  bool removeCoins(std::int32_t coinsAmount);
  // Points for ATTRIBUTE_POINTS_COST coins each, only when the coins cover all of them.
  bool buyAttributePoints(std::int32_t pointsAmount);
  void dispose() override;
};

}  // namespace quorrin
