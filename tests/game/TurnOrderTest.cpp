/*
 * Checks who shoots next on either side, given only the size of the army, the index of the last
 * shooter and yes-or-no questions about a unit's index. An army is written as a short string, so
 * each row shows its whole state. The functions under test get no way to mark a unit: nextFriendly
 * reports a new cycle, and its caller has to keep the marks, as the test of the whole round does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/mvc/model/TurnOrder.h"

using namespace quorrin;

namespace {

// A side written as a string, one unit per letter in list order: 'A' alive and active, 'a' alive but
// already shot in this cycle, 'D' dead.
struct Side {
  std::string units;
  std::int32_t count() const { return static_cast<std::int32_t>(units.size()); }
  // The function returned holds a pointer to this Side, so the Side must outlive it, and a letter
  // changed later is seen by the next question. The index is not checked: only 0 to count() - 1
  // may be asked about, never the -1 that stands for "nobody yet".
  TurnOrder::Test alive() const {
    return [this](std::int32_t i) { return units[static_cast<std::size_t>(i)] != 'D'; };
  }
  TurnOrder::Test active() const {
    return [this](std::int32_t i) { return units[static_cast<std::size_t>(i)] == 'A'; };
  }
};

}  // namespace

TEST(TurnOrder, TheEnemyAfterTheLastShooterWrapsAndSkipsTheDead) {
  struct Case {
    const char* side;
    std::int32_t last;
    std::int32_t shooter;
    const char* what;
  } cases[] = {
      {"AAA", -1, 0, "after a spawn the search starts at 0"},
      {"DAA", -1, 1, "after a spawn a dead first enemy is skipped"},
      {"AAA", 0, 1, "the next in list order"},
      {"AAA", 2, 0, "from the end of the list to 0"},
      {"DAA", 2, 1, "the wrap skips the dead too"},
      {"ADDA", 0, 3, "several dead in a row"},
      {"DAD", 1, 1, "a lone survivor shoots in every enemy turn"},
      {"A", 0, 0, "a wave of one"},
      {"DDD", 1, -1, "nobody alive"},
      {"", -1, -1, "no wave"},
  };
  for (const Case& c : cases) {
    Side side{c.side};
    // The last shooter is the last candidate, not left out: "DAD" after 1 tries 2, then 0, then 1
    // again.
    EXPECT_EQ(TurnOrder::nextEnemy(side.count(), c.last, side.alive()), c.shooter) << c.what;
  }
}

TEST(TurnOrder, ThePlayersNextShooterIsTheNextStillToShootOrANewCycle) {
  struct Case {
    const char* side;
    std::int32_t last;
    std::int32_t shooter;
    bool newCycle;
    const char* what;
  } cases[] = {
      {"aAA", 0, 1, false, "the hero has shot: the next soldier"},
      {"aaA", 1, 2, false, "then the one after"},
      {"aaa", 2, 0, true, "everyone has shot: the front opens a new cycle"},
      {"aDA", 0, 2, false, "the dead are skipped"},
      {"aaA", 0, 2, false, "those that have shot are skipped"},
      {"AAa", 2, 0, false, "the search wraps from the end to 0"},
      {"AaA", 1, 2, false, "a unit the player picked hands on to the one after it"},
      {"ADA", 1, 2, false, "a unit killed while selected is passed over"},
      {"DaA", 1, 2, false, "the hero dead: the soldiers go on"},
      {"Daa", 2, 1, true, "the hero dead: the first living soldier opens each cycle"},
      {"A", 0, 0, true, "the hero alone keeps the turn"},
      {"a", 0, 0, true, "the hero alone, marked as shot, keeps it too"},
      {"DDD", 0, -1, true, "nobody alive"},
  };
  for (const Case& c : cases) {
    Side side{c.side};
    const TurnOrder::Pick pick = TurnOrder::nextFriendly(side.count(), c.last, side.alive(), side.active());
    // Unlike an enemy, the last shooter does not count as still to shoot, even when marked 'A':
    // "A" after 0 gives 0 only by way of a new cycle. A new cycle starts from the front and not
    // after the last shooter, so "Daa" after 2 gives 1. With nobody alive newCycle is true as
    // well, so the index has to be checked for -1.
    EXPECT_EQ(pick.index, c.shooter) << c.what;
    EXPECT_EQ(pick.newCycle, c.newCycle) << c.what;
  }
}

TEST(TurnOrder, APlayerWhoNeverPicksShootsRoundTheArmyInListOrder) {
  // The hero and two soldiers; the hero opens the battle. Each unit that hands the turn on is marked
  // as shot; at a new cycle every living unit may shoot again.
  Side side{"AAA"};
  std::int32_t last = TurnOrder::firstAlive(side.count(), side.alive());
  std::vector<std::int32_t> shooters{last};
  for (int turn = 0; turn < 6; ++turn) {
    const TurnOrder::Pick pick = TurnOrder::nextFriendly(side.count(), last, side.alive(), side.active());
    if (pick.newCycle) {
      for (char& unit : side.units) unit = unit == 'D' ? 'D' : 'A';
    } else {
      // Marking after the pick works because nextFriendly passes over the last shooter by itself.
      side.units[static_cast<std::size_t>(last)] = 'a';
    }
    last = pick.index;
    shooters.push_back(last);
    // He has already shot in this cycle, so his death shows only when the next one opens: after 2
    // the turn goes to 1 instead of 0.
    if (turn == 3) side.units[0] = 'D';  // the hero falls in his second round
  }
  EXPECT_EQ(shooters, (std::vector<std::int32_t>{0, 1, 2, 0, 1, 2, 1}));
}

TEST(TurnOrder, TheFirstLivingUnitOpensABattle) {
  struct Case {
    const char* side;
    std::int32_t first;
  } cases[] = {{"AAA", 0}, {"aAA", 0}, {"DAA", 1}, {"DDA", 2}, {"DDD", -1}, {"", -1}};
  for (const Case& c : cases) {
    Side side{c.side};
    // Only life matters here, not the shot mark: "aAA" still opens with 0.
    EXPECT_EQ(TurnOrder::firstAlive(side.count(), side.alive()), c.first) << c.side;
  }
}
