#include <gtest/gtest.h>

#include <string>

#include "game/generic/CollisionFilter.h"

using namespace quorrin;
using Kind = CollisionFilter::Kind;

TEST(CollisionFilter, CategoriesAndMasks) {
  struct Row {
    Kind kind;
    int category, mask;
  };
  for (Row r :
       {Row{Kind::HeroCharacter, 1, 176}, Row{Kind::EnemyCharacter, 2, 236}, Row{Kind::Block, 4, 110},
        Row{Kind::HeroProjectile, 8, 102}, Row{Kind::EnemyProjectile, 16, 97}, Row{Kind::Scenery, 32, 31},
        Row{Kind::Border, 64, 286}, Row{Kind::CharacterBorder, 128, 3}, Row{Kind::DeadCharacter, 256, 64}}) {
    b2Filter f = CollisionFilter::forKind(r.kind);
    EXPECT_EQ(f.categoryBits, r.category);
    EXPECT_EQ(f.maskBits, r.mask) << r.category;
    EXPECT_EQ(f.groupIndex, 0);
  }
}

TEST(CollisionFilter, WhoTouchesWhom) {
  // Rows and columns in category order: hero, enemy, block, hero shot, enemy shot, ground, border,
  // character border, dead. 1 = the two touch.
  const char* matrix[CollisionFilter::KIND_COUNT] = {
      "000011010",  // friendly units: enemy shots, ground, character border
      "001101110",  // enemies: blocks, friendly shots, ground, both borders
      "011101100",  // blocks: enemies, blocks, friendly shots, ground, area border
      "011001100",  // friendly shots: enemies, blocks, ground, area border
      "100001100",  // enemy shots fly through blocks
      "111110000",  // ground: living units, blocks, shots
      "011110001",  // area border: all but friendly units, ground, character border
      "110000000",  // character border: living units only
      "000000100",  // dead units: the area border only
  };
  for (int a = 0; a < CollisionFilter::KIND_COUNT; ++a)
    for (int b = 0; b < CollisionFilter::KIND_COUNT; ++b) {
      bool expected = matrix[a][b] == '1';
      EXPECT_EQ(
          CollisionFilter::touches(CollisionFilter::forKind(Kind(a)), CollisionFilter::forKind(Kind(b))),
          expected)
          << a << " with " << b;
    }
}
