// A block's damage on plain values: the hit, the block's material, its placed size against its type's
// reference size, and its health. The booted combat tests check that doDamage shows and applies it.

#include <gtest/gtest.h>

#include "game/mvc/model/BlockDamage.h"

using namespace quorrin;
using Block = BlockDamage::Block;
using enum BlockDamage::Material;
using enum BlockDamage::Change;

namespace {

// A block whose placed width + height is `size`, of a type whose reference size is 80.
Block sized(BlockDamage::Material material, double size, std::int32_t health = 100, bool damaged = false) {
  return {.material = material,
          .inv_volume = 1 / size,
          .smallestOriginVolume = 80,
          .health = health,
          .damaged = damaged};
}
Block stone(std::int32_t health = 100, bool damaged = false) { return sized(Stone, 80, health, damaged); }
Block wood(std::int32_t health = 100, bool damaged = false) { return sized(Wood, 80, health, damaged); }
Block keg(std::int32_t health = 100) { return sized(Gunpowder, 80, health); }

Hit shot(int level, double squaredSpeed) { return {.squaredSpeed = squaredSpeed, .projectileLevel = level}; }
Hit push(double impulse, double squaredSpeed) { return {.squaredSpeed = squaredSpeed, .impulse = impulse}; }

struct Row {
  const char* what;
  Block block;
  Hit hit;
  std::int32_t damage, health;
  BlockDamage::Change change;
};

void check(const Row& r) {
  const BlockDamage::Outcome out = BlockDamage::of(r.hit, r.block);
  EXPECT_EQ(out.damage, r.damage) << r.what;
  EXPECT_EQ(out.health, r.health) << r.what;
  EXPECT_EQ(out.change, r.change) << r.what;
}

}  // namespace

TEST(BlockDamage, TheBaseComesFromTheMaterialAndTheSizeAgainstTheReference) {
  struct Case {
    const char* what;
    Block block;
    std::int32_t base;
  } cases[] = {
      {"stone of the reference size", stone(), 15},
      {"wood of the reference size", wood(), 25},
      {"stone twice the size: 7.5 rounds up", sized(Stone, 160), 8},
      {"wood twice the size: 12.5 rounds up", sized(Wood, 160), 13},
      {"smaller wood takes more", sized(Wood, 40), 50},
      {"longer stone", sized(Stone, 200), 6},
      {"gunpowder whatever its size", sized(Gunpowder, 400), 200},
  };
  for (const Case& c : cases) EXPECT_EQ(BlockDamage::base(c.block), c.base) << c.what;
}

TEST(BlockDamage, AHitBySpeedProjectileAndImpulseEachProductCut) {
  const Hit both{.squaredSpeed = 1500, .projectileLevel = 1, .impulse = 600};
  const Row rows[] = {
      // 15 x 32 = 480, x (300 / 1500) = 95.99... cut to 95.
      {"a cannonball on stone", stone(), shot(5, 300), 95, 5, ShowDamaged},
      // 25 x 16 = 400, x 0.33 = 132, x 0.5 = 66.
      {"a bullet on wood", wood(), shot(4, 750), 66, 34, ShowDamaged},
      {"a rock on a keg", keg(), shot(1, 300), 80, 20, Demolish},
      {"an arrow on wood", wood(), shot(2, 1500), 100, 0, Demolish},
      // 15 x 8 = 120, x (150 / 1500) as a double is just short of 12.
      {"a bolt on stone", stone(), shot(3, 150), 11, 89, None},
      // Slow, still judged at its speed: 30 x (100 / 1500) is 2.
      {"a slow rock on stone", stone(), shot(1, 100), 2, 98, None},
      {"a shot at rest", stone(), shot(5, 0), 0, 100, None},
      // Impulses over 60: 25 x 2.5 = 62.5 cut to 62, x 0.04 = 2.48 cut to 2.
      {"wood pushed on the ground", wood(), push(150, 60), 2, 98, None},
      // A keg's blast 2 m away pushes 43.75: 25 x 43.75 / 60 = 18.2 cut to 18, x 2000 / 1500 = 24.
      {"wood in a blast", wood(), push(43.75, 2000), 24, 76, None},
      {"an impulse of 100", wood(), push(100, 1500), 41, 59, None},
      {"a projectile's level goes before its impulse", wood(), both, 50, 50, ShowDamaged},
      // Neither: the base at the speed factor.
      {"a plain hit", wood(), push(0, 1500), 25, 75, None},
      {"a larger block takes less", sized(Stone, 160), shot(5, 300), 51, 49, ShowDamaged},
  };
  for (const Row& r : rows) check(r);
}

TEST(BlockDamage, AHeroShotAndRageChangeNothing) {
  for (Hit hit : {shot(3, 900), push(200, 900)}) {
    const BlockDamage::Outcome plain = BlockDamage::of(hit, wood());
    hit.heroShot = true;
    hit.attackerInRage = true;
    hit.barrage = true;
    const BlockDamage::Outcome marked = BlockDamage::of(hit, wood());
    EXPECT_EQ(marked.damage, plain.damage);
    EXPECT_EQ(marked.health, plain.health);
  }
}

TEST(BlockDamage, ABlockCracksOnceAtHalfItsHealthAndBreaksAtNone) {
  const Hit plain = push(0, 1500);  // the base: 15 for stone, 25 for wood, 200 for a keg
  const Row rows[] = {
      {"down to 51: intact", stone(66), plain, 15, 51, None},
      {"down to 50: cracked", stone(65), plain, 15, 50, ShowDamaged},
      {"down to 1: cracked", stone(16), plain, 15, 1, ShowDamaged},
      {"cracked already: no second time", stone(40, true), plain, 15, 25, None},
      {"down to 0: broken", stone(15), plain, 15, 0, Demolish},
      {"cracked and broken", wood(10, true), plain, 25, -15, Demolish},
      {"straight from intact to broken", wood(20), plain, 25, -5, Demolish},
      {"a keg at 50 goes off", keg(250), plain, 200, 50, Demolish},
      {"a keg at 51 stays", keg(251), plain, 200, 51, None},
  };
  for (const Row& r : rows) check(r);
}
