// Reading the unit and projectile pool keys, and writing a unit's key back.

#include <gtest/gtest.h>

#include "game/generic/PoolKey.h"

using quorrin::PoolKey;

TEST(PoolKey, UnitAndProjectileKeysReadTheirLevelDigit) {
  struct Case {
    const char* key;
    bool hero, friendly;
    int level;
  } cases[] = {{"Hero", true, true, 0},          {"Skarveth", true, false, 0},   {"Unit1", false, true, 1},
               {"Unit5", false, true, 5},        {"EnemyUnit3", false, false, 3}, {"EnemyUnit", false, false, -1},
               {"Unit", false, true, -1},        {"HeroX", false, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // "HeroX" is not a hero key: the hero name must match whole, so this row reads as a friendly
    // unit without a level.
    PoolKey k = PoolKey::unit(c.key);
    EXPECT_EQ(k.hero, c.hero);
    EXPECT_EQ(k.friendly, c.friendly);
    EXPECT_EQ(k.level, c.level);
    // A level of -1 means no usable digit was found, so such a row has no key to write back.
    // "EnemyUnit3" must be rebuilt from false, false and 3.
    if (c.level >= 0) {
      EXPECT_EQ(PoolKey::forUnit(c.hero, c.friendly, c.level), c.key);
    }
  }
  // A bare name and a non-digit ending both give -1.
  EXPECT_EQ(PoolKey::projectileLevel("Projectile4"), 4);
  EXPECT_EQ(PoolKey::projectileLevel("Projectile"), -1);
  EXPECT_EQ(PoolKey::projectileLevel("ProjectileX"), -1);
}
