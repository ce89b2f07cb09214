// A unit's damage on plain values: the hit, the unit's kind and health and the hero's record it reads.
// The booted combat tests check that doDamage shows and applies it.

#include <gtest/gtest.h>

#include "game/generic/GameData.h"
#include "game/mvc/model/UnitDamage.h"

using namespace quorrin;
using Unit = UnitDamage::Unit;
using Levels = UnitDamage::Levels;
using enum UnitDamage::Part;

namespace {

Unit enemy(int level, std::int32_t health = 100, bool suddenDeath = false) {
  return {.level = level, .health = health, .suddenDeath = suddenDeath};
}
Unit soldier(int level) { return {.level = level, .friendly = true}; }
const Unit theHero{.level = 3, .hero = true, .friendly = true};
// Flagged as a hero but not friendly, so it takes a hero's quarter of a shot without the armour.
// The level 3 of both heroes does not lower a shot: a bolt at 1500 does 100 / 4 = 25, with no
// halving per level as for a soldier.
const Unit commander{.level = 3, .hero = true};

Hit shot(int level, double squaredSpeed) { return {.squaredSpeed = squaredSpeed, .projectileLevel = level}; }
// No projectile level is set, which is what sends the hit down the impulse path; with a level
// present the impulse is ignored.
Hit push(double impulse, double squaredSpeed) { return {.squaredSpeed = squaredSpeed, .impulse = impulse}; }
Hit inRage(Hit hit) {
  hit.attackerInRage = true;
  return hit;
}
// The flag alone adds nothing. The projectile's level picks the ability that pays the bonus: 2
// takes the arrow barrage, 5 the cannonball barrage, and a bolt of level 3 gets none.
Hit inBarrage(Hit hit) {
  hit.barrage = true;
  return hit;
}

// One hit and all that is expected of it. Levels left as {} add no armour or barrage bonus, so
// such a row shows the bare hit.
struct Row {
  const char* what;
  Unit unit;
  UnitDamage::Part part;
  Hit hit;
  Levels levels;
  double amount;
  std::int32_t shown;   // 0: the hit does not count
  std::int32_t health;  // after it; 0 after a counted hit is a kill
};

void check(const Row& r) {
  const UnitDamage::Outcome out = UnitDamage::of(r.hit, r.part, r.unit, r.levels);
  // The unrounded amount is compared too, since the number shown can hide a difference: impulses
  // of 990 and 1000 both show 17, but come from 16.5 and 16.67.
  EXPECT_NEAR(out.amount, r.amount, 1e-9) << r.what;
  // Whether a hit counts is decided before rounding. An amount of 0.9375 would round to 1, yet it
  // is dropped and shows 0.
  EXPECT_EQ(out.counts, r.shown > 0) << r.what;
  EXPECT_EQ(out.shown, r.shown) << r.what;
  // Health falls by the rounded number, not the amount, and stops at 0: 6.25 shows 6 and leaves
  // 94, while 132 on 100 leaves 0.
  EXPECT_EQ(out.health, r.health) << r.what;
  EXPECT_EQ(out.killed, r.shown > 0 && r.health == 0) << r.what;
}

}  // namespace

TEST(UnitDamage, TheWorkedHits) {
  const Row rows[] = {
      {"a rock on an enemy soldier 1", enemy(1), Other, shot(1, 1500), {}, 25, 25, 75},
      {"faster", enemy(1), Other, shot(1, 2500), {}, 2500 / 60.0, 42, 58},
      {"legs in rage",
       enemy(1),
       Legs,
       inRage(shot(1, 2500)),
       {.intellect = 3, .rage = 2},
       62.5 / 3 + 8,
       29,
       71},
      {"a bullet on a head: 132 shown, 100 taken", enemy(2), Head, shot(4, 3000), {}, 132, 132, 0},
      {"an enemy cannonball on the hero", theHero, Other, shot(5, 900), {.armor = 3}, 57.6, 58, 42},
      {"a block's impulse on an enemy soldier 2", enemy(2), Other, push(60, 200), {}, 2, 2, 98},
      {"a rock on an enemy soldier 5", enemy(5), Other, shot(1, 1000), {}, 1.5625 * 1000 / 1500, 1, 99},
      {"slower: below 1, dropped", enemy(5), Other, shot(1, 900), {}, 0.9375, 0, 100},
  };
  // The bullet on a head traced: 200 x 0.33 = 66, halved for soldier level 2 to 33, doubled by the
  // head to 66, then times 3000 / 1500 for the speed gives 132.
  for (const Row& r : rows) check(r);
}

TEST(UnitDamage, AShotByTheUnitsLevelTheProjectilesLevelAndWhereItLands) {
  const Row rows[] = {
      // The soldier's level halves the damage at each step.
      {"enemy soldier 2", enemy(2), Other, shot(1, 1500), {}, 12.5, 13, 87},
      {"enemy soldier 3", enemy(3), Other, shot(1, 1500), {}, 6.25, 6, 94},
      {"enemy soldier 4", enemy(4), Other, shot(1, 1500), {}, 3.125, 3, 97},
      {"the player's soldier 3 alike", soldier(3), Other, shot(1, 1500), {}, 6.25, 6, 94},
      // The projectile's level doubles it; bullets are a third.
      {"an arrow", enemy(1), Other, shot(2, 1500), {}, 50, 50, 50},
      {"a bolt", enemy(1), Other, shot(3, 1500), {}, 100, 100, 0},
      {"a bullet", enemy(3), Other, shot(4, 1500), {}, 200 * 0.33 / 4, 17, 83},
      {"a cannonball", enemy(5), Other, shot(5, 1500), {}, 25, 25, 75},
      // Heroes take a quarter; the player's hero less its armour.
      {"the commander", commander, Other, shot(3, 1500), {.armor = 5}, 25, 25, 75},
      {"the hero", theHero, Other, shot(3, 1500), {.armor = 5}, 17, 17, 83},
      // The fixture: a head doubles on an enemy only, the legs halve on either side.
      {"an enemy's head", enemy(1), Head, shot(1, 1500), {}, 50, 50, 50},
      {"an enemy's legs", enemy(1), Legs, shot(1, 1500), {}, 12.5, 13, 87},
      {"a friendly head", soldier(1), Head, shot(1, 1500), {}, 25, 25, 75},
      {"friendly legs", soldier(1), Legs, shot(1, 1500), {}, 12.5, 13, 87},
      {"the hero's head", theHero, Head, shot(3, 1500), {}, 25, 25, 75},
      {"the commander's head", commander, Head, shot(3, 1500), {}, 50, 50, 50},
      {"a shot at rest", enemy(1), Other, shot(5, 0), {}, 0, 0, 100},
  };
  // Armour comes off after the hero's quarter and before the speed, 2 points for each level above
  // the first. At armour 5 a bolt does 25 - 8 = 17 at 1500. The cannonball in the worked hits does
  // 400 / 4 = 100, less 4 for armour 3, times 900 / 1500 = 57.6; taking the armour off last would
  // give 56.
  for (const Row& r : rows) check(r);
}

TEST(UnitDamage, AnImpulseHalvedByTheUnitAndCappedAt1000) {
  const Hit both{.squaredSpeed = 1500, .projectileLevel = 1, .impulse = 900};
  const Row rows[] = {
      {"a fall", enemy(1), Other, push(600, 50), {}, 10, 10, 90},
      {"a soldier of level 3", enemy(3), Other, push(600, 1500), {}, 100, 100, 0},
      {"the commander takes a third", commander, Other, push(600, 1500), {}, 99, 99, 1},
      {"at the cap", enemy(1), Other, push(1000, 50), {}, 500 / 30.0, 17, 83},
      {"past the cap", enemy(1), Other, push(5000, 50), {}, 500 / 30.0, 17, 83},
      {"just under it", enemy(1), Other, push(990, 50), {}, 16.5, 17, 83},
      {"a projectile's level goes before its impulse", enemy(1), Other, both, {}, 25, 25, 75},
      {"neither: nothing", enemy(1), Other, push(0, 1500), {}, 0, 0, 100},
  };
  // A soldier's impulse is divided by twice its level, then scaled by squared speed / 1500: 600 on
  // level 3 gives 600 / 6 = 100 at 1500. The cap comes before the division, so 5000 on level 1
  // counts as 1000 and gives 500 x 50 / 1500 = 16.67.
  for (const Row& r : rows) check(r);
}

TEST(UnitDamage, RageAndBarragesAddAfterTheSpeedAndDifficultyMultipliesLast) {
  const Levels arrows3{.intellect = 2, .arrowBarrage = 3};
  const Levels cannonballs2{.intellect = 3, .arrowBarrage = 5, .cannonballBarrage = 2};
  const Levels all5{.intellect = 3, .arrowBarrage = 5, .cannonballBarrage = 5};
  const Row rows[] = {
      // A slow rage hit still does its bonus: rage x 2 + (intellect - 1) x 2.
      {"rage at rest", enemy(5), Other, inRage(shot(1, 0)), {.intellect = 2, .rage = 3}, 8, 8, 92},
      {"rage on the legs", enemy(1), Legs, inRage(shot(1, 1500)), {.rage = 1}, 14.5, 15, 85},
      {"rage from an impulse", enemy(1), Other, inRage(push(600, 0)), {.rage = 2}, 4, 4, 96},
      // Barrages: (level - 1) x 10 + (intellect - 1) x 2, arrows by ability 1, cannonballs by ability 2.
      {"an arrow barrage", enemy(1), Other, inBarrage(shot(2, 1500)), arrows3, 72, 72, 28},
      {"an arrow barrage of level 1", enemy(1), Other, inBarrage(shot(2, 1500)), {}, 50, 50, 50},
      {"a cannonball barrage", enemy(5), Other, inBarrage(shot(5, 1500)), cannonballs2, 39, 39, 61},
      {"no barrage of bolts", enemy(3), Other, inBarrage(shot(3, 1500)), all5, 25, 25, 75},
      // Difficulty d: friendly x (1 + 0.05 (d - 1)), enemy x (1 - 0.025 (d - 1)), after the bonuses.
      {"a friendly unit at difficulty 3", soldier(1), Other, shot(1, 1500), {.difficulty = 3}, 27.5, 28, 72},
      {"an enemy at difficulty 3", enemy(1), Other, shot(1, 1500), {.difficulty = 3}, 23.75, 24, 76},
      {"rage at difficulty 5", enemy(5), Other, inRage(shot(1, 0)), {.rage = 5, .difficulty = 5}, 9, 9, 91},
  };
  // These rows fix the order of the steps. Rage on the legs is 12.5 + 2 = 14.5, so the legs do not
  // halve the bonus. Rage 5 at rest and difficulty 5 is (0 + 10) x 0.9 = 9; with the difficulty
  // applied before the bonus it would stay 10.
  for (const Row& r : rows) check(r);
}

TEST(UnitDamage, AHitOfAtLeastOneTakesHealthAndKillsInSuddenDeath) {
  const Row rows[] = {
      {"the last of its health", enemy(1, 25), Other, shot(1, 1500), {}, 25, 25, 0},
      {"one short of it", enemy(1, 26), Other, shot(1, 1500), {}, 25, 25, 1},
      {"sudden death: a whole hit kills", enemy(5, 100, true), Other, shot(1, 1000), {}, 1.5625 / 1.5, 1, 0},
      {"sudden death: below 1 does nothing", enemy(5, 100, true), Other, shot(1, 900), {}, 0.9375, 0, 100},
      {"exactly 1 counts", enemy(1), Other, shot(1, 60), {}, 1, 1, 99},
      {"half a point is rounded up", enemy(1), Other, shot(1, 90), {}, 1.5, 2, 98},
      {"the number shown passes 100", enemy(1), Head, shot(5, 3000), {}, 1600, 1600, 0},
  };
  // Sudden death changes only what a counted hit does to the health: 1.04 still shows 1 but leaves
  // 0 instead of 99. A hit below 1 is dropped first and so cannot kill.
  for (const Row& r : rows) check(r);
}

// The match is exact, capitals included, and any other name, or none at all, falls back to Other,
// which neither doubles nor halves.
TEST(UnitDamage, FixturesAreNamedHeadAndLegs) {
  EXPECT_EQ(UnitDamage::partNamed("Head"), Head);
  EXPECT_EQ(UnitDamage::partNamed("Legs"), Legs);
  EXPECT_EQ(UnitDamage::partNamed("Torso"), Other);
  EXPECT_EQ(UnitDamage::partNamed("head"), Other);
  EXPECT_EQ(UnitDamage::partNamed(nullptr), Other);
}

TEST(UnitDamage, TheLevelsComeFromTheHerosRecordAndTheAreasDifficulty) {
  // GameData is shared by the whole test program, so the record is reset before the values are set
  // and again at the end, to keep them out of other tests.
  GameData::reset();
  GameData::hero.armor = 4;
  GameData::hero.intellect = 6;
  GameData::heroAbilities.at(0).level = 2;
  GameData::heroAbilities.at(1).level = 3;
  GameData::heroAbilities.at(2).level = 5;
  // Each ability gets a different level so that a mixed-up index would show. This fourth one feeds
  // none of the levels checked below.
  GameData::heroAbilities.at(3).level = 7;
  const Levels levels = Levels::fromGameData();
  EXPECT_EQ(levels.armor, 4);
  EXPECT_EQ(levels.intellect, 6);
  EXPECT_EQ(levels.rage, 2);
  EXPECT_EQ(levels.arrowBarrage, 3);
  EXPECT_EQ(levels.cannonballBarrage, 5);
  // Difficulty belongs to the selected area and not to the hero, so it is looked up by
  // selectedLevelIdx as the reset left it.
  EXPECT_EQ(levels.difficulty,
            GameData::levelDifficulties.at(static_cast<std::size_t>(GameData::selectedLevelIdx)));
  GameData::reset();
}
