#pragma once

#include <cstdint>

namespace quorrin {

struct HeroRecord;

// The hero's way up through won battles and levels. It changes only the record it is given; the battle
// model saves nothing by it and decides when a level is taken.
class Progression {
public:
  // One won battle counted toward the next level; true when a level-up is due. A due level-up is
  // never lost, even when a restart skipped the exact count.
  static bool countBattle(HeroRecord& hero);
  // One level gained: the level grows by 1, the count starts again at 0, the next level needs
  // ceil(1.5 times) the battles, and 2 attribute points come with it.
  static void gainLevel(HeroRecord& hero);
  // The battles needed for the level after one that needed `battles`.
  static std::int32_t nextLevelBattles(std::int32_t battles);
};

}  // namespace quorrin
