/*
 * Checks the terrain height map: how a seed produces it, how it grows by chunks, how stretches are
 * levelled for forts and how world positions are looked up in it. Samples stand 30 px apart with
 * 1920 to a chunk; flatten takes sample indices, while the height and angle queries take world x
 * in pixels. Flattening and growing change the map in place, so tests copy it first when they need
 * to compare. The golden files pin the whole first chunk after twenty forts, so a change in the
 * random stream, the wave sum or the levelling shows up there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/environment/WorldGenerator.h"
#include "game/utils/Random.h"

using namespace quorrin;

namespace {
constexpr std::int32_t GRASSLAND = 873127;
constexpr std::int32_t WOODS = 2123895;

// The map must hold at least n samples.
std::vector<std::int32_t> head(const WorldGenerator& g, std::size_t n) {
  return {g.heightMap.begin(), g.heightMap.begin() + static_cast<long>(n)};
}

// The fort stretches of an area's twenty battles, as the renderer flattens them.
void flattenTwentyForts(WorldGenerator& g) {
  for (int battle = 0; battle < 20; ++battle) {
    // Areas follow each other every 1920 px, and a fort begins 864 px into its area. For battle 0
    // that is 1760 / 30, cut to sample 58, and the width of 806 px is cut to 26 samples, the same
    // call as flatten(58, 26) below.
    int startX = 896 + 1920 * battle;
    g.flatten(static_cast<int>((startX + 864) * (1.0 / 30)), static_cast<int>(806 * (1.0 / 30)));
  }
}

std::string goldenPath(const std::string& name) {
  return std::string(QUORRIN_TEST_DATA) + "/terrain/" + name;
}

// QUORRIN_UPDATE_GOLDEN=1 writes the maps afresh (then look at them before committing).
void writeGolden(const std::string& name, const std::vector<std::int32_t>& map) {
  std::ofstream out(goldenPath(name));
  // Twenty values to a row is for the reader's eye only; reading back skips spaces and line ends
  // alike.
  for (std::size_t i = 0; i < map.size(); ++i) out << map[i] << ((i + 1) % 20 == 0 ? '\n' : ' ');
}

std::vector<std::int32_t> readGolden(const std::string& name) {
  // A file that cannot be opened gives an empty list, which the size check in the golden test
  // catches.
  std::ifstream in(goldenPath(name));
  std::vector<std::int32_t> values;
  std::int32_t v;
  while (in >> v) values.push_back(v);
  return values;
}
}  // namespace

TEST(WorldGenerator, FirstSamplesOfBothAreas) {
  WorldGenerator grass(GRASSLAND), woods(WOODS);
  EXPECT_EQ(head(grass, 12), (std::vector<std::int32_t>{57, 51, 42, 36, 30, 24, 18, 12, 6, 0, -3, -6}));
  // The second Woods sum lies just above -42 and is cut toward zero: -41 x 3.
  EXPECT_EQ(head(woods, 12), (std::vector<std::int32_t>{-120, -123, -129, -132, -135, -138, -141, -141, -144,
                                                        -144, -147, -147}));
  for (const auto* g : {&grass, &woods}) {
    EXPECT_EQ(g->heightMap.size(), 1920u);
    EXPECT_EQ(g->mapIndex(), 1920);
    for (std::int32_t h : g->heightMap) {
      ASSERT_EQ(h % 3, 0);
      // The eleven wave amplitudes add up to 145, and heights are three times the sum, so 435 is
      // the furthest a sample can lie from 0.
      ASSERT_LE(std::abs(h), 435);
    }
  }
}

TEST(WorldGenerator, FirstFortOfGrassLandIsLevel) {
  WorldGenerator g(GRASSLAND);
  // The level is the mean of the samples at both ends of the stretch: (-9 - 144) / 2 = -76.5.
  EXPECT_EQ(g.heightMap[58], -9);
  EXPECT_EQ(g.heightMap[87], -144);
  std::vector<std::int32_t> before = g.heightMap;
  g.flatten(58, 26);
  for (int i = 58; i <= 86; ++i) ASSERT_EQ(g.heightMap[i], -76) << i;  // round(-76.5) goes up
  // Only the level stretch and the two stitches (53..58, 86..92) change.
  for (int i = 0; i < 1920; ++i) {
    if (i >= 53 && i <= 92) continue;
    ASSERT_EQ(g.heightMap[i], before[i]) << i;
  }
  // A stitch runs along the smoothstep from its first sample, which stays, to its last.
  EXPECT_EQ(g.heightMap[53], before[53]);
  for (int i = 88; i < 92; ++i) {
    // At sample 89 w is 0.5, which the smoothstep leaves at 0.5, so the height lies midway between
    // -76 and the old sample 92. The tolerance of 1 allows for whole-number heights.
    double w = (i - 86) / 6.0;
    w = w * w * (3 - 2 * w);
    EXPECT_NEAR(g.heightMap[i], w * before[92] + (1 - w) * -76, 1.0) << i;
  }
  EXPECT_EQ(g.heightMap.size(), 1920u);
}

TEST(WorldGenerator, NextChunkRewritesOnlyItsSeam) {
  WorldGenerator g(WOODS);
  std::vector<std::int32_t> first = g.heightMap;
  g.next();
  ASSERT_EQ(g.heightMap.size(), 3840u);
  EXPECT_EQ(g.connectionPoint(), 1920);
  EXPECT_EQ(g.mapIndex(), 3840);
  // The seam may reach back only seven samples from the join at 1920.
  for (int i = 0; i < 1913; ++i) ASSERT_EQ(g.heightMap[i], first[i]) << i;
  EXPECT_EQ(g.heightMap[1913], first[1913]);  // a stitch keeps its first sample

  // The new chunk comes from the next eleven phases of the same stream; past the seam it is a plain
  // chunk, built here by hand.
  std::vector<double> phases;
  // The same seed replays the generator's phases: the first eleven belong to the first chunk, so
  // the second chunk's start at index 11.
  Random phasesOf(WOODS);
  for (int k = 0; k < 22; ++k) phases.push_back(phasesOf.nextMinMaxNumber(0, 2 * 3.141592653589793));
  const double amps[11] = {1, 30, 20, 20, 10, 30, 1, 1, 1, 1, 30};
  int changed = 0;
  for (int i = 0; i < 1920; ++i) {
    double s = 0;
    for (int k = 0; k < 11; ++k)
      s += amps[k] * std::sin(2 * 3.141592653589793 * k * i / 1920 * 2 + phases[11 + k]);
    // The sum is cut before it is tripled. Tripling first would turn -41.9 into -125 instead of
    // -123 and break the rule that heights are multiples of 3.
    std::int32_t plain = static_cast<std::int32_t>(std::trunc(s)) * 3;
    if (i > 7) {
      ASSERT_EQ(g.heightMap[1920 + i], plain) << i;
    }
    // A blended sample may happen to equal the plain one, so it is enough that some of the eight
    // differ.
    if (i <= 7 && g.heightMap[1920 + i] != plain) ++changed;
  }
  EXPECT_GT(changed, 0);
}

TEST(WorldGenerator, FlattenBeyondTheMapGrowsIt) {
  WorldGenerator g(GRASSLAND);
  g.flatten(1900, 20);  // needs sample 1900 + 20 + 3 + 5
  EXPECT_EQ(g.heightMap.size(), 3840u);
  // The level stretch crosses sample 1920, where the added chunk begins, and the join must leave
  // no step in it.
  for (int i = 1900; i < 1923; ++i) ASSERT_EQ(g.heightMap[i], g.heightMap[1900]);
}

TEST(WorldGenerator, TwentyFortsStayWithinTheFirstChunk) {
  for (std::int32_t seed : {GRASSLAND, WOODS}) {
    WorldGenerator g(seed);
    flattenTwentyForts(g);
    EXPECT_EQ(g.heightMap.size(), 1920u);
    // The twentieth fort's level stretch ends at sample 1303, which the stitch takes.
    int first = static_cast<int>((896 + 1920 * 19 + 864) / 30.0);
    EXPECT_EQ(first, 1274);
    for (int i = first; i < 1303; ++i) ASSERT_EQ(g.heightMap[i], g.heightMap[first]) << i;
  }
}

TEST(WorldGenerator, GoldenMapsAfterTheTwentyForts) {
  for (auto [seed, name] : {std::pair{GRASSLAND, "GrassLand.txt"}, std::pair{WOODS, "Woods.txt"}}) {
    WorldGenerator g(seed);
    flattenTwentyForts(g);
    // Any set value triggers the write, and the map is then compared with the file just written.
    if (std::getenv("QUORRIN_UPDATE_GOLDEN")) writeGolden(name, g.heightMap);
    std::vector<std::int32_t> golden = readGolden(name);
    ASSERT_EQ(golden.size(), 1920u) << name;
    for (std::size_t i = 0; i < golden.size(); ++i)
      ASSERT_EQ(g.heightMap[i], golden[i]) << name << " sample " << i;
  }
}

TEST(WorldGenerator, GroundQueries) {
  WorldGenerator g(GRASSLAND);
  g.heightMap[0] = 300;
  g.heightMap[1] = 330;
  g.heightMap[2] = 330;
  struct Case {
    int x;
    std::int32_t height;
  };
  // On a sample the height is the sample itself; between two it is the straight line less 2. So x
  // = 10 gives 300 + 10 - 2 = 308, and x = 45 gives 330 - 2 = 328.
  for (Case c : {Case{0, 300}, Case{10, 308}, Case{30, 330}, Case{45, 328}, Case{15, 313}})
    EXPECT_EQ(g.getGroundHeight(c.x), c.height) << c.x;
  EXPECT_NEAR(g.getGroundAngle(5), WorldGenerator::ANGLE_LIMIT, 1e-15);  // atan2(30, 30) is clamped
  EXPECT_EQ(g.getGroundAngle(40), 0);
  g.heightMap[3] = 327;
  g.heightMap[4] = 330;
  // The angle is constant from one sample to the next, so 90 and 119 agree; from 60 the line goes
  // from 330 to 327 and the sign turns.
  EXPECT_DOUBLE_EQ(g.getGroundAngle(90), std::atan2(3.0, 30));
  EXPECT_DOUBLE_EQ(g.getGroundAngle(119), std::atan2(3.0, 30));
  EXPECT_DOUBLE_EQ(g.getGroundAngle(60), -std::atan2(3.0, 30));
}

TEST(WorldGenerator, GroundQueriesClampToTheMap) {
  WorldGenerator g(WOODS);
  std::int32_t first = g.heightMap.front(), last = g.heightMap.back();
  EXPECT_EQ(g.getGroundHeight(-1), first);
  EXPECT_EQ(g.getGroundHeight(-1000000), first);
  EXPECT_EQ(g.getGroundHeight(1919 * 30), last);
  EXPECT_EQ(g.getGroundHeight(1919 * 30 + 7), last);
  EXPECT_EQ(g.getGroundHeight(2147483647), last);
  EXPECT_EQ(g.getGroundAngle(-500), g.getGroundAngle(0));
  // An angle needs two samples, so the last usable stretch starts at 1918, not 1919.
  EXPECT_EQ(g.getGroundAngle(2147483647), g.getGroundAngle(1918 * 30));
}

TEST(WorldGenerator, PropsStreamRepeatsThePhaseSequence) {
  WorldGenerator g(WOODS);
  Random stream(WOODS);
  // Props start at the beginning of the seed's sequence although the generator has already drawn
  // its phases, so the two draw from separate streams.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.nextPropValue(5, 10), stream.nextMinMaxNumber(5, 10));
}
