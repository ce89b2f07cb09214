#pragma once

#include <cstdint>

namespace quorrin {

// One area's saved progress.
struct LevelRecord {
  std::int32_t battles = 0;  // the most forts won in one attempt, 0 to 20
  bool locked = true;        // still to be unlocked with coins
  bool operator==(const LevelRecord&) const = default;
};

}  // namespace quorrin
