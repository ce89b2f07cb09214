#pragma once

#include <cstdint>

namespace quorrin {

// The hero's saved progress and attributes.
struct HeroRecord {
  std::int32_t level = 1;
  std::int32_t battlesWon = 0;        // toward the next level
  std::int32_t nextLevelBattles = 1;  // needed for the next level
  std::int32_t points = 0;            // unspent attribute points
  std::int32_t strength = 1;
  std::int32_t armor = 1;
  std::int32_t intellect = 1;
  std::int32_t tactics = 1;
  bool operator==(const HeroRecord&) const = default;
};

}  // namespace quorrin
