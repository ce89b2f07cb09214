// A unit's damage on plain values: the hit, the unit's kind and health and the hero's record it reads.
// The booted combat tests check that doDamage shows and applies it.

#include <gtest/gtest.h>

#include "game/generic/GameData.h"
#include "game/mvc/model/UnitDamage.h"

using namespace quorrin;
using Part = UnitDamage::Part;
using Unit = UnitDamage::Unit;
using Levels = UnitDamage::Levels;

namespace {

Unit enemySoldier(int level, std::int32_t health = 100, bool suddenDeath = false) {
  return {.level = level, .health = health, .suddenDeath = suddenDeath};
}
Unit soldier(int level) { return {.level = level, .friendly = true}; }
const Unit theHero{.level = 3, .hero = true, .friendly = true};
const Unit commander{.level = 3, .hero = true};

Hit shotHit(int level, double squaredSpeed) { return {.squaredSpeed = squaredSpeed, .projectileLevel = level}; }
Hit impulseHit(double impulse, double squaredSpeed) { return {.squaredSpeed = squaredSpeed, .impulse = impulse}; }

struct Row {
  const char* what;
  Unit unit;
  Part part;
  Hit hit;
  Levels levels;
  double amount;
  std::int32_t shown;  // 0: the hit does not count
  std::int32_t health;
  bool killed;
};

void check(const Row& r) {
  const UnitDamage::Outcome out = UnitDamage::of(r.hit, r.part, r.unit, r.levels);
  EXPECT_NEAR(out.amount, r.amount, 1e-9) << r.what;
  EXPECT_EQ(out.counts, r.shown > 0) << r.what;
  EXPECT_EQ(out.shown, r.shown) << r.what;
  EXPECT_EQ(out.health, r.health) << r.what;
  EXPECT_EQ(out.killed, r.killed) << r.what;
}

}  // namespace

TEST(UnitDamage, TheWorkedHits) {
  const Row rows[] = {
      {"a rock on an enemy soldier 1", enemySoldier(1), Part::Other, shotHit(1, 1500), {}, 25, 25, 75, false},
      {"faster", enemySoldier(1), Part::Other, shotHit(1, 2500), {}, 2500 / 60.0, 42, 58, false},
      {"on the legs in rage", enemySoldier(1), Part::Legs, {.squaredSpeed = 2500, .projectileLevel = 1, .attackerInRage = true},
       {.intellect = 3, .rage = 2}, 2500 / 120.0 + 8, 29, 71, false},
      {"a bullet on a head: 132 shown, 100 taken", enemySoldier(2), Part::Head, shotHit(4, 3000), {}, 132, 132, 0, true},
      {"an enemy cannonball on the hero", theHero, Part::Other, shotHit(5, 900), {.armor = 3}, 57.6, 58, 42, false},
      {"a block's impulse on an enemy soldier 2", enemySoldier(2), Part::Other, impulseHit(60, 200), {}, 2, 2, 98, false},
      {"a rock on an enemy soldier 5", enemySoldier(5), Part::Other, shotHit(1, 1000), {}, 1.5625 * 1000 / 1500, 1, 99,
       false},
      {"slower: below 1, dropped", enemySoldier(5), Part::Other, shotHit(1, 900), {}, 0.9375, 0, 100, false},
  };
  for (const Row& r : rows) check(r);
}

TEST(UnitDamage, AShotByTheUnitsLevelTheProjectilesLevelAndWhereItLands) {
  const Row rows[] = {
      // The soldier's level halves the damage at each step.
      {"enemy soldier 2", enemySoldier(2), Part::Other, shotHit(1, 1500), {}, 12.5, 13, 87, false},
      {"enemy soldier 3", enemySoldier(3), Part::Other, shotHit(1, 1500), {}, 6.25, 6, 94, false},
      {"enemy soldier 4", enemySoldier(4), Part::Other, shotHit(1, 1500), {}, 3.125, 3, 97, false},
      {"the player's soldier 3 alike", soldier(3), Part::Other, shotHit(1, 1500), {}, 6.25, 6, 94, false},
      // The projectile's level doubles it; bullets are a third.
      {"an arrow", enemySoldier(1), Part::Other, shotHit(2, 1500), {}, 50, 50, 50, false},
      {"a bolt", enemySoldier(1), Part::Other, shotHit(3, 1500), {}, 100, 100, 0, true},
      {"a bullet", enemySoldier(3), Part::Other, shotHit(4, 1500), {}, 200 * 0.33 / 4, 17, 83, false},
      {"a cannonball", enemySoldier(5), Part::Other, shotHit(5, 1500), {}, 25, 25, 75, false},
      // Heroes take a quarter; the player's hero less its armour.
      {"the commander", commander, Part::Other, shotHit(3, 1500), {.armor = 5}, 25, 25, 75, false},
      {"the hero", theHero, Part::Other, shotHit(3, 1500), {.armor = 5}, 17, 17, 83, false},
      // The fixture: a head doubles on an enemy only, the legs halve on either side.
      {"an enemy's head", enemySoldier(1), Part::Head, shotHit(1, 1500), {}, 50, 50, 50, false},
      {"an enemy's legs", enemySoldier(1), Part::Legs, shotHit(1, 1500), {}, 12.5, 13, 87, false},
      {"a friendly head", soldier(1), Part::Head, shotHit(1, 1500), {}, 25, 25, 75, false},
      {"friendly legs", soldier(1), Part::Legs, shotHit(1, 1500), {}, 12.5, 13, 87, false},
      {"the hero's head", theHero, Part::Head, shotHit(3, 1500), {}, 25, 25, 75, false},
      {"the commander's head", commander, Part::Head, shotHit(3, 1500), {}, 50, 50, 50, false},
      // The speed factor: none at rest.
      {"a shot at rest", enemySoldier(1), Part::Other, shotHit(5, 0), {}, 0, 0, 100, false},
  };
  for (const Row& r : rows) check(r);
}

TEST(UnitDamage, AnImpulseHalvedByTheUnitAndCappedAt1000) {
  const Row rows[] = {
      {"a fall", enemySoldier(1), Part::Other, impulseHit(600, 50), {}, 10, 10, 90, false},
      {"a soldier of level 3", enemySoldier(3), Part::Other, impulseHit(600, 1500), {}, 100, 100, 0, true},
      {"the commander takes a third", commander, Part::Other, impulseHit(600, 1500), {}, 99, 99, 1, false},
      {"at the cap", enemySoldier(1), Part::Other, impulseHit(1000, 50), {}, 500 / 30.0, 17, 83, false},
      {"past the cap", enemySoldier(1), Part::Other, impulseHit(5000, 50), {}, 500 / 30.0, 17, 83, false},
      {"just under it", enemySoldier(1), Part::Other, impulseHit(990, 50), {}, 16.5, 17, 83, false},
      {"a projectile's level goes before its impulse", enemySoldier(1), Part::Other,
       {.squaredSpeed = 1500, .projectileLevel = 1, .impulse = 900}, {}, 25, 25, 75, false},
      {"neither: nothing", enemySoldier(1), Part::Other, impulseHit(0, 1500), {}, 0, 0, 100, false},
  };
  for (const Row& r : rows) check(r);
}

TEST(UnitDamage, RageAndBarragesAddAfterTheSpeedAndDifficultyMultipliesLast) {
  const Hit rage{.squaredSpeed = 0, .projectileLevel = 1, .attackerInRage = true};
  const Hit arrows{.squaredSpeed = 1500, .projectileLevel = 2, .barrage = true};
  const Hit cannonballs{.squaredSpeed = 1500, .projectileLevel = 5, .barrage = true};
  const Hit bolts{.squaredSpeed = 1500, .projectileLevel = 3, .barrage = true};
  const Row rows[] = {
      // A slow rage hit still does its bonus: rage x 2 + (intellect - 1) x 2.
      {"rage at rest", enemySoldier(5), Part::Other, rage, {.intellect = 2, .rage = 3}, 8, 8, 92, false},
      {"rage on the legs", enemySoldier(1), Part::Legs, {.squaredSpeed = 1500, .projectileLevel = 1, .attackerInRage = true},
       {.rage = 1}, 14.5, 15, 85, false},
      {"rage from an impulse", enemySoldier(1), Part::Other, {.squaredSpeed = 0, .impulse = 600, .attackerInRage = true},
       {.rage = 2}, 4, 4, 96, false},
      // Barrages: (level - 1) x 10 + (intellect - 1) x 2, arrows by ability 1, cannonballs by ability 2.
      {"an arrow barrage", enemySoldier(1), Part::Other, arrows, {.intellect = 2, .arrowBarrage = 3, .cannonballBarrage = 1},
       72, 72, 28, false},
      {"an arrow barrage of level 1", enemySoldier(1), Part::Other, arrows, {.intellect = 1, .arrowBarrage = 1}, 50, 50,
       50, false},
      {"a cannonball barrage", enemySoldier(5), Part::Other, cannonballs, {.intellect = 3, .arrowBarrage = 5, .cannonballBarrage = 2},
       39, 39, 61, false},
      {"no barrage of bolts", enemySoldier(3), Part::Other, bolts, {.intellect = 3, .arrowBarrage = 5, .cannonballBarrage = 5},
       25, 25, 75, false},
      // Difficulty d: friendly x (1 + 0.05 (d - 1)), enemy x (1 - 0.025 (d - 1)), after the bonuses.
      {"a friendly unit at difficulty 3", soldier(1), Part::Other, shotHit(1, 1500), {.difficulty = 3}, 27.5, 28, 72, false},
      {"an enemy at difficulty 3", enemySoldier(1), Part::Other, shotHit(1, 1500), {.difficulty = 3}, 23.75, 24, 76, false},
      {"rage at difficulty 5", enemySoldier(5), Part::Other, rage, {.rage = 5, .difficulty = 5}, 9, 9, 91, false},
  };
  for (const Row& r : rows) check(r);
}

TEST(UnitDamage, AHitOfAtLeastOneTakesHealthAndKillsInSuddenDeath) {
  const Row rows[] = {
      {"the last of its health", enemySoldier(1, 25), Part::Other, shotHit(1, 1500), {}, 25, 25, 0, true},
      {"one short of it", enemySoldier(1, 26), Part::Other, shotHit(1, 1500), {}, 25, 25, 1, false},
      {"sudden death: a whole hit kills", enemySoldier(5, 100, true), Part::Other, shotHit(1, 1000), {},
       1.5625 * 1000 / 1500, 1, 0, true},
      {"sudden death: below 1 does nothing", enemySoldier(5, 100, true), Part::Other, shotHit(1, 900), {}, 0.9375, 0,
       100, false},
      {"exactly 1 counts", enemySoldier(1), Part::Other, shotHit(1, 60), {}, 1, 1, 99, false},
      {"half a point is rounded up", enemySoldier(1), Part::Other, shotHit(1, 90), {}, 1.5, 2, 98, false},
      {"the number shown passes 100", enemySoldier(1), Part::Head, shotHit(5, 3000), {}, 1600, 1600, 0, true},
  };
  for (const Row& r : rows) check(r);
}

TEST(UnitDamage, FixturesAreNamedHeadAndLegs) {
  EXPECT_EQ(UnitDamage::partNamed("Head"), Part::Head);
  EXPECT_EQ(UnitDamage::partNamed("Legs"), Part::Legs);
  EXPECT_EQ(UnitDamage::partNamed("Torso"), Part::Other);
  EXPECT_EQ(UnitDamage::partNamed("head"), Part::Other);
  EXPECT_EQ(UnitDamage::partNamed(nullptr), Part::Other);
}

TEST(UnitDamage, TheLevelsComeFromTheHerosRecordAndTheAreasDifficulty) {
  GameData::reset();
  GameData::hero.armor = 4;
  GameData::hero.intellect = 6;
  GameData::heroAbilities.at(0).level = 2;
  GameData::heroAbilities.at(1).level = 3;
  GameData::heroAbilities.at(2).level = 5;
  GameData::heroAbilities.at(3).level = 7;
  const Levels levels = Levels::fromGameData();
  EXPECT_EQ(levels.armor, 4);
  EXPECT_EQ(levels.intellect, 6);
  EXPECT_EQ(levels.rage, 2);
  EXPECT_EQ(levels.arrowBarrage, 3);
  EXPECT_EQ(levels.cannonballBarrage, 5);
  EXPECT_EQ(levels.difficulty, GameData::levelDifficulties.at(static_cast<std::size_t>(GameData::selectedLevelIdx)));
  GameData::reset();
}
