#pragma once

#include <cstdint>

#include "game/generic/Hit.h"

namespace quorrin {

// The arithmetic of one hit on a fort block, apart from its pictures and its sounds: from the hit, the
// block's material, its size against its type's reference size and its health. BlockView::doDamage
// applies the outcome (the damaged picture, the demolition). Every product is cut to a whole number.
class BlockDamage {
public:
  enum class Material { Stone, Wood, Gunpowder };

  // The base of a block of its type's reference size; a larger block takes less, a smaller more.
  static constexpr double STONE_BASE = 15;
  static constexpr double WOOD_BASE = 25;
  static constexpr std::int32_t GUNPOWDER_BASE = 200;
  // At this health or less a block shows its damaged picture, once, and a keg goes off.
  static constexpr std::int32_t DAMAGED_HEALTH = 50;

  struct Block {
    Material material = Material::Wood;
    double inv_volume = 0;            // 1 / (the placed picture's width + height)
    double smallestOriginVolume = 0;  // the type's reference size; not read for gunpowder
    std::int32_t health = 100;
    bool damaged = false;  // the damaged picture is already shown
  };

  enum class Change { None, ShowDamaged, Demolish };

  struct Outcome {
    std::int32_t damage = 0;  // what the hit took
    std::int32_t health = 0;  // after it
    Change change = Change::None;
  };

  static std::int32_t base(const Block& block);
  static Outcome of(const Hit& hit, const Block& block);
};

}  // namespace quorrin
