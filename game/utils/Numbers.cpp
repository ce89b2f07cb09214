#include "game/utils/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorrin::Numbers {

double roundHalfUp(double value) {
  if (!std::isfinite(value)) return value;
  // floor(value + 0.5) would round 0.49999999999999994 up through the addition's own rounding;
  // the distance to the floor is exact for every double.
  double down = std::floor(value);
  return value - down >= 0.5 ? down + 1.0 : down;
}

std::uint32_t toUint32(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double TWO_32 = 4294967296.0;
  // fmod is exact, and so is the correction: every step stays on whole numbers below 2^33.
  double wrapped = std::fmod(std::trunc(value), TWO_32);
  if (wrapped < 0) wrapped += TWO_32;
  return static_cast<std::uint32_t>(wrapped);
}

std::int32_t toInt32(double value) {
  // Unsigned to signed conversion is modular since C++20.
  return static_cast<std::int32_t>(toUint32(value));
}

std::int32_t roundToInt32(double value) { return toInt32(roundHalfUp(value)); }

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
  return clampedAdd(a, b, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

std::int32_t clampedAdd(std::int32_t a, std::int32_t b, std::int32_t low, std::int32_t high) {
  std::int64_t sum = std::int64_t{a} + std::int64_t{b};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, low, high));
}

}  // namespace quorrin::Numbers
