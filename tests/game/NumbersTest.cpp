/*
 * Checks the number helpers at the values where rounding, cutting to 32 bits and adding are
 * easiest to get wrong: halves, negatives, range limits, huge and non-finite doubles. One table
 * feeds roundHalfUp and toInt32 with the same inputs, and the other tests cover the combined,
 * unsigned and limited forms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/utils/Numbers.h"

using namespace quorrin;

namespace {
constexpr double TWO_31 = 2147483648.0;
constexpr double TWO_32 = 4294967296.0;
constexpr std::int32_t I32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t I32_MIN = std::numeric_limits<std::int32_t>::min();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

struct Case {
  double value;
  double rounded;    // roundHalfUp
  std::int32_t cut;  // toInt32
};
}  // namespace

TEST(Numbers, RoundAndCutAwkwardDoubles) {
  // Halves go up, so -2.5 gives -2. 0.49999999999999994 must give 0, though adding 0.5 to it
  // yields 1.0 in a double. Cutting drops the fraction, then wraps modulo 2^32: -2^32 - 1.5
  // becomes -2^32 - 1 and then -1.
  const Case cases[] = {
      {-41.7, -42.0, -41},
      {2.5, 3.0, 2},
      {-2.5, -2.0, -2},
      {-76.5, -76.0, -76},
      {0.49999999999999994, 0.0, 0},
      {-0.5, 0.0, 0},
      {TWO_31, TWO_31, I32_MIN},
      {TWO_32 + 5, TWO_32 + 5, 5},
      {-TWO_31 - 1, -TWO_31 - 1, I32_MAX},
      {-TWO_32 - 1.5, -TWO_32 - 1.0, -1},
      {9007199254740994.0, 9007199254740994.0, 2},
      {1e300, 1e300, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Numbers::roundHalfUp(c.value), c.rounded) << c.value;
    EXPECT_EQ(Numbers::toInt32(c.value), c.cut) << c.value;
  }
}

TEST(Numbers, NonFiniteValues) {
  // NaN is unequal even to itself, so EXPECT_EQ could not test this.
  EXPECT_TRUE(std::isnan(Numbers::roundHalfUp(NaN)));
  EXPECT_EQ(Numbers::roundHalfUp(INF), INF);
  EXPECT_EQ(Numbers::roundHalfUp(-INF), -INF);
  for (double v : {NaN, INF, -INF}) {
    EXPECT_EQ(Numbers::toInt32(v), 0);
    EXPECT_EQ(Numbers::toUint32(v), 0u);
    EXPECT_EQ(Numbers::roundToInt32(v), 0);
  }
}

TEST(Numbers, RoundToInt32RoundsBeforeCutting) {
  EXPECT_EQ(Numbers::roundToInt32(-76.5), -76);
  EXPECT_EQ(Numbers::roundToInt32(2.5), 3);
  EXPECT_EQ(Numbers::roundToInt32(-41.7), -42);
  // 2147483647.5 rounds up to 2^31, which wraps to the minimum; cutting first would give the
  // maximum.
  EXPECT_EQ(Numbers::roundToInt32(TWO_31 - 0.5), I32_MIN);
}

TEST(Numbers, ToUint32WrapsIntoTheUnsignedRange) {
  EXPECT_EQ(Numbers::toUint32(-1.0), 0xFFFFFFFFu);
  EXPECT_EQ(Numbers::toUint32(TWO_32 + 5), 5u);
  EXPECT_EQ(Numbers::toUint32(TWO_31), 0x80000000u);
  EXPECT_EQ(Numbers::toUint32(255.9), 255u);
}

TEST(Numbers, SaturatingAndClampedAdd) {
  EXPECT_EQ(Numbers::saturatingAdd(I32_MAX, 1), I32_MAX);
  EXPECT_EQ(Numbers::saturatingAdd(I32_MAX - 5, 100), I32_MAX);
  EXPECT_EQ(Numbers::saturatingAdd(I32_MIN, -1), I32_MIN);
  EXPECT_EQ(Numbers::saturatingAdd(5, -3), 2);
  EXPECT_EQ(Numbers::clampedAdd(10, -20, 0, I32_MAX), 0);
  // The true sum, 4294967294, does not fit in 32 bits, so the limit has to apply before any wrap.
  EXPECT_EQ(Numbers::clampedAdd(I32_MAX, I32_MAX, 0, I32_MAX), I32_MAX);
  EXPECT_EQ(Numbers::clampedAdd(28, 5, 0, 30), 30);
}
