/*
 * Counts won battles on a hero record and, when a level is taken, raises the next threshold, with
 * counters that saturate instead of overflowing.
 */
#include "game/mvc/model/Progression.h"

#include <cmath>

#include "game/generic/HeroRecord.h"
#include "game/utils/Numbers.h"

namespace quorrin {

bool Progression::countBattle(HeroRecord& hero) {
  hero.battlesWon = Numbers::saturatingAdd(hero.battlesWon, 1);
  return hero.battlesWon >= hero.nextLevelBattles;
}

void Progression::gainLevel(HeroRecord& hero) {
  hero.level = Numbers::saturatingAdd(hero.level, 1);
  hero.battlesWon = 0;
  hero.nextLevelBattles = nextLevelBattles(hero.nextLevelBattles);
  hero.points = Numbers::saturatingAdd(hero.points, 2);
}

std::int32_t Progression::nextLevelBattles(std::int32_t battles) {
  // Rounds up: 5 battles lead to 7.5 and so 8, then 12.
  return Numbers::toInt32(std::ceil(battles * 1.5));
}

}  // namespace quorrin
