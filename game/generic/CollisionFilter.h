#pragma once

#include <cstdint>

#include <box2d/b2_fixture.h>

namespace quorrin {

// The collision categories and masks of every kind of battle body. Two fixtures touch only when the
// mask of each holds the category of the other.
class CollisionFilter {
public:
  static constexpr std::uint16_t Category_HeroCharacters = 1;
  static constexpr std::uint16_t Category_EnemyCharacters = 2;
  static constexpr std::uint16_t Category_Blocks = 4;
  static constexpr std::uint16_t Category_HeroProjectiles = 8;
  static constexpr std::uint16_t Category_EnemyProjectiles = 16;
  static constexpr std::uint16_t Category_Scenery = 32;
  static constexpr std::uint16_t Category_Borders = 64;
  static constexpr std::uint16_t Category_CharacterBorders = 128;
  static constexpr std::uint16_t Category_DeadCharacter = 256;

  // Enemy projectiles, ground, character border.
  static constexpr std::uint16_t Mask_HeroCharacters =
      Category_EnemyProjectiles | Category_Scenery | Category_CharacterBorders;
  // Blocks, friendly projectiles, ground, both borders.
  static constexpr std::uint16_t Mask_EnemyCharacters = Category_Blocks | Category_HeroProjectiles |
                                                        Category_Scenery | Category_Borders |
                                                        Category_CharacterBorders;
  // Enemy units, blocks, friendly projectiles, ground, area border.
  static constexpr std::uint16_t Mask_Blocks = Category_EnemyCharacters | Category_Blocks |
                                               Category_HeroProjectiles | Category_Scenery | Category_Borders;
  // Enemy units, blocks, ground, area border.
  static constexpr std::uint16_t Mask_HeroProjectiles =
      Category_EnemyCharacters | Category_Blocks | Category_Scenery | Category_Borders;
  // Friendly units, ground, area border: enemy shots fly through blocks.
  static constexpr std::uint16_t Mask_EnemyProjectiles =
      Category_HeroCharacters | Category_Scenery | Category_Borders;
  // Living units, blocks, projectiles.
  static constexpr std::uint16_t Mask_Scenery = Category_HeroCharacters | Category_EnemyCharacters |
                                                Category_Blocks | Category_HeroProjectiles |
                                                Category_EnemyProjectiles;
  // Enemy units, blocks, projectiles, dead units.
  static constexpr std::uint16_t Mask_Borders = Category_EnemyCharacters | Category_Blocks |
                                                Category_HeroProjectiles | Category_EnemyProjectiles |
                                                Category_DeadCharacter;
  // Living units.
  static constexpr std::uint16_t Mask_CharacterBorders = Category_HeroCharacters | Category_EnemyCharacters;
  // Only the area border: a dead unit falls through the ground until it leaves play.
  static constexpr std::uint16_t Mask_DeadCharacter = Category_Borders;

  enum class Kind {
    HeroCharacter,
    EnemyCharacter,
    Block,
    HeroProjectile,
    EnemyProjectile,
    Scenery,
    Border,
    CharacterBorder,
    DeadCharacter
  };
  static constexpr int KIND_COUNT = 9;

  static b2Filter make(std::uint16_t category, std::uint16_t mask);
  static b2Filter forKind(Kind kind);
  // The rule Box2D's default filter applies (group 0): each mask holds the other's category.
  static bool touches(const b2Filter& a, const b2Filter& b);
};

}  // namespace quorrin
