/*
 * Picks the next shooter by stepping through indices modulo the list's length; it keeps no state,
 * so the caller remembers who shot last.
 */
#include "game/mvc/model/TurnOrder.h"

namespace quorrin {

std::int32_t TurnOrder::nextEnemy(std::int32_t count, std::int32_t last, const Test& alive) {
  for (std::int32_t step = 1; step <= count; ++step) {
    // With count 3 and last 2 the steps try 0, 1 and 2.
    std::int32_t i = ((last < 0 ? -1 : last) + step) % count;
    if (alive(i)) return i;
  }
  return -1;
}

TurnOrder::Pick TurnOrder::nextFriendly(std::int32_t count, std::int32_t last, const Test& alive,
                                        const Test& active) {
  for (std::int32_t step = 1; step < count; ++step) {
    std::int32_t i = (last + step) % count;
    if (alive(i) && active(i)) return {i, false};
  }
  return {firstAlive(count, alive), true};
}

std::int32_t TurnOrder::firstAlive(std::int32_t count, const Test& alive) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (alive(i)) return i;
  }
  return -1;
}

}  // namespace quorrin
