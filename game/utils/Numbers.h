#pragma once

#include <cstdint>

namespace quorrin {

// The game's number rules, in one place. Rounding sends halves toward +infinity; a real stored in a
// whole-number field is cut toward zero and wraps at 32 bits; counters that the game adds to saturate.
namespace Numbers {

// Nearest whole number, halves up: 2.5 -> 3, -2.5 -> -2, -76.5 -> -76. NaN and infinities pass through.
double roundHalfUp(double value);

// Cut toward zero, then wrap modulo 2^32 into the signed range: -41.7 -> -41, 2^31 -> -2^31,
// 2^32 + 5 -> 5. NaN and infinities give 0. Defined for every double (a plain cast is not).
std::int32_t toInt32(double value);

// The same cut and wrap into the unsigned range (colours, bit masks).
std::uint32_t toUint32(double value);

// roundHalfUp, then toInt32: the usual way a rounded measure lands in a whole-number field.
std::int32_t roundToInt32(double value);

// a + b clamped to the 32-bit range instead of wrapping.
std::int32_t saturatingAdd(std::int32_t a, std::int32_t b);

// a + b clamped to [low, high]; for counts that must stay within bounds (coins never below 0).
std::int32_t clampedAdd(std::int32_t a, std::int32_t b, std::int32_t low, std::int32_t high);

}  // namespace Numbers

}  // namespace quorrin
