#pragma once

#include <cstdint>
#include <functional>

namespace quorrin {

// Who shoots next, over a side's units by their index in list order. The battle model asks the units
// whether they live and whether they are still to shoot in this cycle (`active`).
class TurnOrder {
public:
  using Test = std::function<bool(std::int32_t index)>;

  // The enemy to shoot: the first living one after `last` (-1: none of this wave has shot yet, the
  // search starts at 0), wrapping from the end of the list to 0 and ending at `last`, which shoots
  // again when it is the only one alive; -1 when none lives.
  static std::int32_t nextEnemy(std::int32_t count, std::int32_t last, const Test& alive);
  // The player's shooter after `last`: the first unit after it, wrapping, that is alive and still
  // active in this cycle (`last` itself is not looked at again); when none is left, a new cycle starts
  // and the first living unit shoots. The unit that hands the turn on is to become inactive, and at a
  // new cycle every living unit active again.
  struct Pick {
    std::int32_t index = -1;  // -1: none lives
    bool newCycle = false;
  };
  static Pick nextFriendly(std::int32_t count, std::int32_t last, const Test& alive, const Test& active);
  // The first living unit in list order (the hero while alive); -1 when none lives.
  static std::int32_t firstAlive(std::int32_t count, const Test& alive);
};

}  // namespace quorrin
