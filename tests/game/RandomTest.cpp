/*
 * Pins the random generator to exact outputs for given seeds and checks how samples are mapped to
 * a range. Exact values matter because anything built from a seed, such as terrain, changes when
 * the sequence does.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "game/utils/Random.h"

using namespace quorrin;

namespace {
std::array<std::int32_t, 3> firstSamples(std::int32_t seed) {
  Random r(seed);
  // Braced initialisers are evaluated left to right, so the array holds the samples in drawing
  // order.
  return {r.internalSample(), r.internalSample(), r.internalSample()};
}
using Samples = std::array<std::int32_t, 3>;
}  // namespace

TEST(Random, PinnedSequences) {
  EXPECT_EQ(firstSamples(0), (Samples{1559595546, 1755192844, 1649316166}));
  EXPECT_EQ(firstSamples(873127), (Samples{802182391, 1148143361, 118507617}));
  EXPECT_EQ(firstSamples(2123895), (Samples{513083232, 326700552, 1859845552}));
  // The most negative seed has no special case: its magnitude 2^31 wraps to itself.
  EXPECT_EQ(firstSamples(std::numeric_limits<std::int32_t>::min()),
            (Samples{534011718, 237820880, 1002897804}));
  // The first two samples equal those of seed 0; the third is larger by 6, so it takes three to
  // tell these seeds apart.
  EXPECT_EQ(firstSamples(std::numeric_limits<std::int32_t>::max()),
            (Samples{1559595546, 1755192844, 1649316172}));
  // The sign of a seed is dropped.
  EXPECT_EQ(firstSamples(-5), firstSamples(5));
}

TEST(Random, FirstTerrainPhaseOfGrassLand) {
  Random r(873127);
  EXPECT_EQ(r.nextMinMaxNumber(0, 2 * 3.141592653589793), 2.3470542464202477);
}

TEST(Random, GeneratorsWithTheSameSeedRunIndependently) {
  Random a(873127), b(873127), other(2123895);
  for (int i = 0; i < 100; ++i) {
    // Advancing a third generator between the draws would expose any state shared among instances.
    other.internalSample();
    ASSERT_EQ(a.nextMinMaxNumber(-3, 7), b.nextMinMaxNumber(-3, 7)) << i;
  }
}

TEST(Random, NextMinMaxNumberStaysWithinItsBounds) {
  Random r(42);
  for (int i = 0; i < 2000; ++i) {
    double v = r.nextMinMaxNumber(5, 10);
    ASSERT_GE(v, 5);
    ASSERT_LT(v, 10);
  }
  EXPECT_EQ(r.nextMinMaxNumber(3, 3), 3);
  // A span past 2^31 - 1 takes the wide sample, still within the bounds.
  for (int i = 0; i < 200; ++i) {
    double v = r.nextMinMaxNumber(-3e9, 3e9);
    ASSERT_GE(v, -3e9);
    ASSERT_LT(v, 3e9);
  }
}

TEST(Random, ReversedBoundsAreRefused) {
  Random r(1);
  // Caught by hand so that the message can be compared as well as the type.
  try {
    r.nextMinMaxNumber(2, 1);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Argument \"minValue\" must be less than or equal to \"maxValue\".");
  }
}
