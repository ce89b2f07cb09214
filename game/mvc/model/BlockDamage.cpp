/*
 * Works out what one hit does to a block: a base from material and size, scaled by projectile
 * level or else by impulse, then by speed, and finally compared with the block's health. It
 * changes nothing itself.
 */
#include "game/mvc/model/BlockDamage.h"

#include <cmath>

#include "game/mvc/model/GameModel.h"
#include "game/utils/Numbers.h"

namespace quorrin {

std::int32_t BlockDamage::base(const Block& block) {
  if (block.material == Material::Gunpowder) return GUNPOWDER_BASE;
  double base = block.material == Material::Stone ? STONE_BASE : WOOD_BASE;
  // A wooden block with width + height 250 and a reference of 100 gets 25 * 100 / 250 = 10.
  return Numbers::roundToInt32(base * block.inv_volume * block.smallestOriginVolume);
}

BlockDamage::Outcome BlockDamage::of(const Hit& hit, const Block& block) {
  std::int32_t damage = base(block);
  if (hit.projectileLevel > 0) {
    damage = Numbers::toInt32(damage * std::pow(2.0, hit.projectileLevel));
    // From a base of 10, level 3 gives 80 and level 4 gives 160 * 0.33, cut to 52.
    if (hit.projectileLevel == 4) damage = Numbers::toInt32(damage * 0.33);
  } else if (hit.impulse > 0) {
    damage = Numbers::toInt32(damage * (hit.impulse * GameModel::INV_MAX_IMPULSE));
  }
  damage = Numbers::toInt32(damage * (hit.squaredSpeed * GameModel::INV_MAX_VELOCITY_SQUARED));

  Outcome out;
  out.damage = damage;
  // Whole numbers wrap at 32 bits rather than overflow.
  out.health = Numbers::toInt32(static_cast<double>(block.health) - damage);
  if (out.health > 0 && out.health <= DAMAGED_HEALTH && !block.damaged) {
    out.change = block.material == Material::Gunpowder ? Change::Demolish : Change::ShowDamaged;
  } else if (out.health <= 0) {
    out.change = Change::Demolish;
  }
  return out;
}

}  // namespace quorrin
