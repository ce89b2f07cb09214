/*
 * Builds Box2D filters from the category and mask tables and answers whether two of them touch.
 */
#include "game/generic/CollisionFilter.h"

namespace quorrin {

b2Filter CollisionFilter::make(std::uint16_t category, std::uint16_t mask) {
  b2Filter filter;
  filter.categoryBits = category;
  filter.maskBits = mask;
  // Group 0 leaves the choice to the masks; two fixtures sharing a non-zero group would bypass
  // them.
  filter.groupIndex = 0;
  return filter;
}

b2Filter CollisionFilter::forKind(Kind kind) {
  switch (kind) {
    case Kind::HeroCharacter:
      return make(Category_HeroCharacters, Mask_HeroCharacters);
    case Kind::EnemyCharacter:
      return make(Category_EnemyCharacters, Mask_EnemyCharacters);
    case Kind::Block:
      return make(Category_Blocks, Mask_Blocks);
    case Kind::HeroProjectile:
      return make(Category_HeroProjectiles, Mask_HeroProjectiles);
    case Kind::EnemyProjectile:
      return make(Category_EnemyProjectiles, Mask_EnemyProjectiles);
    case Kind::Scenery:
      return make(Category_Scenery, Mask_Scenery);
    case Kind::Border:
      return make(Category_Borders, Mask_Borders);
    case Kind::CharacterBorder:
      return make(Category_CharacterBorders, Mask_CharacterBorders);
    case Kind::DeadCharacter:
      return make(Category_DeadCharacter, Mask_DeadCharacter);
  }
  // A value outside the enum gets an empty filter, which touches nothing.
  return make(0, 0);
}

bool CollisionFilter::touches(const b2Filter& a, const b2Filter& b) {
  // Hero shot and block: 102 & 4 and 110 & 8 are both non-zero, so they touch. Enemy shot and
  // block: 97 & 4 is 0, so they do not. A new pairing needs both masks changed.
  return (a.maskBits & b.categoryBits) != 0 && (b.maskBits & a.categoryBits) != 0;
}

}  // namespace quorrin
