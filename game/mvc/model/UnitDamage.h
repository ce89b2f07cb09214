#pragma once

#include <cstdint>

#include "game/generic/Hit.h"

namespace quorrin {

// The arithmetic of one hit on a unit, apart from its body and its effects: from the hit, the unit's
// kind and health and what of the hero's record the damage reads. UnitModel::doDamage applies the
// outcome (the number shown, the flinch, the sound, the kill).
class UnitDamage {
public:
  // Where the hit landed, by the fixture's name: a head hit doubles on an enemy, a leg hit halves.
  enum class Part { Other, Head, Legs };

  // An impulse counts up to this: the hardest fall or crush hurts no more.
  static constexpr double MAX_IMPULSE = 1000;

  struct Unit {
    int level = 1;      // 1 to 5; 3 for a hero unit
    bool hero = false;  // the player's hero or the enemy commander
    bool friendly = false;
    std::int32_t health = 100;
    bool suddenDeath = false;
  };

  // The saved values the damage reads.
  struct Levels {
    std::int32_t armor = 1;
    std::int32_t intellect = 1;
    // The levels of the first three abilities: rage, the arrow barrage, the cannonball barrage.
    std::int32_t rage = 1;
    std::int32_t arrowBarrage = 1;
    std::int32_t cannonballBarrage = 1;
    std::int32_t difficulty = 1;  // of the area played

    static Levels fromGameData();
  };

  struct Outcome {
    double amount = 0;        // the real damage after every factor
    bool counts = false;      // below 1 the hit is dropped whole: no number, flinch, sound or bar
    std::int32_t shown = 0;   // the number shown, rounded; it may pass 100
    std::int32_t health = 0;  // after the hit, which takes 100 at most
    bool killed = false;      // the health is gone, or the unit was in sudden death
  };

  // "Head" and "Legs"; any other name, or none, is Other.
  static Part partNamed(const char* fixtureName);
  // The hit's fixture is not read: `part` says where it landed.
  static double amount(const Hit& hit, Part part, const Unit& unit, const Levels& levels);
  static Outcome of(const Hit& hit, Part part, const Unit& unit, const Levels& levels);
};

}  // namespace quorrin
