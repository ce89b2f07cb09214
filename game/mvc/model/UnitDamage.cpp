/*
 * Works out what one hit costs a unit without changing the unit. amount() takes a base from the
 * projectile's level or else from the impulse, scales it by speed, adds the ability bonuses and
 * applies the difficulty last. of() turns that real number into the health left and the verdict.
 */
#include "game/mvc/model/UnitDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/generic/GameData.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/utils/Numbers.h"

namespace quorrin {

UnitDamage::Levels UnitDamage::Levels::fromGameData() {
  Levels levels;
  levels.armor = GameData::hero.armor;
  levels.intellect = GameData::hero.intellect;
  // at() throws std::out_of_range when the list holds fewer abilities than are read here, and
  // likewise for the selected level below.
  levels.rage = GameData::heroAbilities.at(0).level;
  levels.arrowBarrage = GameData::heroAbilities.at(1).level;
  levels.cannonballBarrage = GameData::heroAbilities.at(2).level;
  levels.difficulty = GameData::levelDifficulties.at(static_cast<std::size_t>(GameData::selectedLevelIdx));
  return levels;
}

UnitDamage::Part UnitDamage::partNamed(const char* fixtureName) {
  if (!fixtureName) return Part::Other;
  if (std::strcmp(fixtureName, "Head") == 0) return Part::Head;
  if (std::strcmp(fixtureName, "Legs") == 0) return Part::Legs;
  return Part::Other;
}

double UnitDamage::amount(const Hit& hit, Part part, const Unit& unit, const Levels& levels) {
  double damage = 0;
  const double armourTerm = (levels.armor - 1) * 2.0;
  const double intellectTerm = (levels.intellect - 1) * 2.0;

  if (hit.projectileLevel > 0) {
    // The base doubles with each level: 25, 50, 100, 200 and 400 for levels 1 to 5.
    double base = 25.0 * std::pow(2.0, hit.projectileLevel - 1);
    if (unit.hero && unit.friendly) {
      // A level 3 shot at armour 5 gives 100 * 0.25 - 8 = 17.
      damage = base * 0.25 - armourTerm;
    } else if (unit.hero) {
      damage = base * 0.25;
    } else {
      damage = base / std::pow(2.0, unit.level - 1);
    }
    if (hit.projectileLevel == 4) damage *= 0.33;
    if (part == Part::Head && !unit.friendly) {
      damage *= 2;
    } else if (part == Part::Legs) {
      damage *= 0.5;
    }
  } else if (hit.impulse > 0) {
    damage = std::min(hit.impulse, MAX_IMPULSE) * 0.5;
    if (unit.hero) {
      damage *= 0.33;
    } else {
      damage *= 1.0 / unit.level;
    }
  }
  // Half the speed leaves a quarter of the damage. The bonuses below are added afterwards, so
  // speed does not shrink them.
  damage *= hit.squaredSpeed * GameModel::INV_MAX_VELOCITY_SQUARED;
  if (hit.attackerInRage) damage += levels.rage * 2 + intellectTerm;
  if (hit.barrage && hit.projectileLevel == 2) damage += (levels.arrowBarrage - 1) * 10 + intellectTerm;
  if (hit.barrage && hit.projectileLevel == 5) damage += (levels.cannonballBarrage - 1) * 10 + intellectTerm;
  double d = levels.difficulty;
  if (unit.friendly) {
    // Difficulty 1 makes the factor 1 in both branches; each step above it moves the factor by one
    // multiplier, up for friendly units and down for enemies.
    damage *= 1 + (d * UnitModel::FRIENDLY_DMG_DIFFICULTY_MULTIPLIER -
                   UnitModel::FRIENDLY_DMG_DIFFICULTY_MULTIPLIER);
  } else {
    damage *=
        1 - (d * UnitModel::ENEMY_DMG_DIFFICULTY_MULTIPLIER - UnitModel::ENEMY_DMG_DIFFICULTY_MULTIPLIER);
  }
  return damage;
}

UnitDamage::Outcome UnitDamage::of(const Hit& hit, Part part, const Unit& unit, const Levels& levels) {
  Outcome out;
  out.amount = amount(hit, part, unit, levels);
  out.health = unit.health;
  // The real amount is tested, not the rounded one: 0.9 is dropped although it would round to 1.
  out.counts = out.amount >= 1;
  if (!out.counts) return out;
  out.shown = Numbers::roundToInt32(out.amount);
  out.health -= std::min<std::int32_t>(out.shown, 100);
  if (out.health <= 0 || unit.suddenDeath) {
    out.health = 0;
    out.killed = true;
  }
  return out;
}

}  // namespace quorrin
