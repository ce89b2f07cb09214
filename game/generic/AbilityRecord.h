#pragma once

#include <cstdint>
#include <string>

namespace quorrin {

// One hero ability as saved; `name` matches it to the ability tables.
struct AbilityRecord {
  std::string name;
  std::string icon;            // texture of its battle button
  std::int32_t level = 0;      // 0 = not learnt
  std::int32_t cost = 0;       // coins for the next upgrade
  std::int32_t powerCost = 0;  // ability power per cast
  std::int32_t cooldown = 0;   // turns to recharge
  bool operator==(const AbilityRecord&) const = default;
};

}  // namespace quorrin
