/*
 * Pins how a hero gains levels, with two calls on a plain HeroRecord: countBattle adds a won
 * battle and answers whether a level is due, gainLevel then pays the level out and starts the
 * count again. The two tables check each call alone, and the last test alternates them through ten
 * levels. Leaving countBattle's answer unused means no level, because the bar stays as it was
 * until gainLevel moves it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "game/generic/HeroRecord.h"
#include "game/mvc/model/Progression.h"

using namespace quorrin;

namespace {
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
}

TEST(Progression, AWonBattleCountsAndSaysWhenALevelIsDue) {
  struct Case {
    std::int32_t battlesWon, nextLevelBattles;
    std::int32_t counted;
    bool due;
    const char* what;
  } cases[] = {
      {0, 1, 1, true, "a first-run hero levels after one battle"},
      {0, 2, 1, false, "one of two"},
      {1, 2, 2, true, "the count reached"},
      {5, 3, 6, true, "past the count (a restart skipped it): still due"},
      {MAX, MAX, MAX, true, "the count saturates instead of wrapping"},
      {MAX - 1, MAX, MAX, true, "the last step below the top"},
  };
  for (const Case& c : cases) {
    HeroRecord hero;
    hero.battlesWon = c.battlesWon;
    hero.nextLevelBattles = c.nextLevelBattles;
    // The win is counted before the comparison, so 0 of 1 becomes 1 of 1 and is due at once. The
    // comparison must be "at least": with plain equality a hero at 6 of 3 would never level.
    EXPECT_EQ(Progression::countBattle(hero), c.due) << c.what;
    EXPECT_EQ(hero.battlesWon, c.counted) << c.what;
    EXPECT_EQ(hero.nextLevelBattles, c.nextLevelBattles) << c.what;
  }
}

TEST(Progression, ALevelGainedRaisesTheLevelTheBarAndThePoints) {
  struct Case {
    HeroRecord before;
    std::int32_t level, nextLevelBattles, points;
    const char* what;
  } cases[] = {
      {{.level = 1, .battlesWon = 1, .nextLevelBattles = 1, .points = 0}, 2, 2, 2, "the first level"},
      {{.level = 4, .battlesWon = 5, .nextLevelBattles = 5, .points = 3},
       5,
       8,
       5,
       "5 x 1.5 = 7.5 goes up to 8"},
      {{.level = 7, .battlesWon = 20, .nextLevelBattles = 18, .points = 0},
       8,
       27,
       2,
       "an exact product stays"},
      {{.level = MAX, .battlesWon = 2, .nextLevelBattles = 2, .points = MAX - 1},
       MAX,
       3,
       MAX,
       "level and points saturate"},
  };
  for (const Case& c : cases) {
    HeroRecord hero = c.before;
    Progression::gainLevel(hero);
    EXPECT_EQ(hero.level, c.level) << c.what;
    // Surplus wins are dropped, not carried over: 20 wins against a bar of 18 leave 0, not 2.
    EXPECT_EQ(hero.battlesWon, 0) << c.what;
    EXPECT_EQ(hero.nextLevelBattles, c.nextLevelBattles) << c.what;
    EXPECT_EQ(hero.points, c.points) << c.what;
    EXPECT_EQ(hero.strength, c.before.strength) << "attributes wait for the player: " << c.what;
  }
}

TEST(Progression, FromAFirstRunTheBattlesPerLevelGrowByHalfRoundedUp) {
  HeroRecord hero;
  std::vector<std::int32_t> needed;
  for (int level = 0; level < 10; ++level) {
    needed.push_back(hero.nextLevelBattles);
    // The body is empty because the condition itself counts the battle; the loop ends on the win
    // that makes the level due.
    while (!Progression::countBattle(hero)) {
    }
    Progression::gainLevel(hero);
  }
  EXPECT_EQ(needed, (std::vector<std::int32_t>{1, 2, 3, 5, 8, 12, 18, 27, 41, 62}));
  EXPECT_EQ(hero.level, 11);
  EXPECT_EQ(hero.points, 20);
}
