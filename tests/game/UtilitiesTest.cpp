/*
 * Checks number formatting, colour arithmetic and random ranges, the last mostly with a fixed list
 * of values in place of the random source. That source is static and shared, so the fixture
 * restores the platform's own after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/utils/Utilities.h"

using namespace quorrin;

namespace {
class UtilitiesTest : public ::testing::Test {
protected:
  void TearDown() override { Utilities::resetRandomSource(); }

  // Feeds randomRange the given values of u in turn.
  void feed(std::vector<double> values) {
    // The stored callable outlives this function, so it shares ownership of the values and of the
    // position, and copies of it advance together. After the last value it starts again at the
    // first. The list must not be empty, because its size is the divisor.
    auto queue = std::make_shared<std::vector<double>>(std::move(values));
    auto next = std::make_shared<std::size_t>(0);
    Utilities::setRandomSource([queue, next] { return (*queue)[(*next)++ % queue->size()]; });
  }
};

// The largest double under 1, for the top end of a source that stays below 1.
const double JUST_BELOW_ONE = std::nextafter(1.0, 0.0);
}  // namespace

TEST_F(UtilitiesTest, ApplyCommasGroupsFromTheRight) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {123456, "123,456"},
      {450000, "450,000"},
      {1234567, "1,234,567"},
      {2147483647, "2,147,483,647"},
      {1234.9, "1,234"},
      {-12, "-12"},
      {-1234, "-1,234"},
      {-123, "-,123"},
  };
  for (auto [number, text] : cases) EXPECT_EQ(Utilities::applyCommas(number), text) << number;
}

TEST_F(UtilitiesTest, MixColorsAveragesEachChannelDown) {
  // In the red channel (255 + 136) / 2 is 195.5, cut to 195 or 0xC3.
  EXPECT_EQ(Utilities::mixColors(0xFF8888, 0x888888), 0xC38888u);
  EXPECT_EQ(Utilities::mixColors(0x12AB34, 0x12AB34), 0x12AB34u);
  EXPECT_EQ(Utilities::mixColors(0xFFFFFF, 0x000000), 0x7F7F7Fu);
  EXPECT_EQ(Utilities::mixColors(0x010101, 0x000000), 0x000000u);
}

TEST_F(UtilitiesTest, SetColorBrightnessScalesEachChannelWithoutClamping) {
  EXPECT_EQ(Utilities::setColorBrightness(0x80FF40, 0.5), 0x407F20u);
  EXPECT_EQ(Utilities::setColorBrightness(0x80FF40, 1.0), 0x80FF40u);
  EXPECT_EQ(Utilities::setColorBrightness(0x80FF40, 0.0), 0x000000u);
  // 0x80 x 2 = 256 wraps to 0; 0xFF x 2 = 510 wraps to 0xFE.
  EXPECT_EQ(Utilities::setColorBrightness(0x80FF40, 2.0), 0x00FE80u);
}

TEST_F(UtilitiesTest, RandomRangeCoversBothBoundsWithWholeBounds) {
  feed({0.0, JUST_BELOW_ONE});
  EXPECT_EQ(Utilities::randomRange(-15, 15), -15);
  EXPECT_EQ(Utilities::randomRange(-15, 15), 15);

  std::vector<double> spread;
  // From -15 to 15 there are 31 whole numbers; each u lies in the middle of one of 31 equal parts,
  // so each number must come up once.
  for (int k = 0; k < 31; ++k) spread.push_back((k + 0.5) / 31);
  feed(spread);
  std::set<double> seen;
  for (int k = 0; k < 31; ++k) seen.insert(Utilities::randomRange(-15, 15));
  EXPECT_EQ(seen.size(), 31u);
  EXPECT_EQ(*seen.begin(), -15);
  EXPECT_EQ(*seen.rbegin(), 15);

  feed({0.49, 0.5});
  EXPECT_EQ(Utilities::randomRange(0, 1), 0);
  EXPECT_EQ(Utilities::randomRange(0, 1), 1);
}

TEST_F(UtilitiesTest, RandomRangeWithAFractionalSpanCanPassTheUpperBound) {
  feed({JUST_BELOW_ONE});
  // The result is u x (span + 1) cut down: just under 36.5 becomes 36, past the bound of 35.5.
  EXPECT_EQ(Utilities::randomRange(0, 35.5), 36);
}

TEST_F(UtilitiesTest, PlatformSourceStaysInRange) {
  Utilities::resetRandomSource();
  for (int i = 0; i < 500; ++i) {
    double v = Utilities::randomRange(0, 1);
    ASSERT_TRUE(v == 0 || v == 1) << v;
  }
}
