#pragma once

#include <array>
#include <cstdint>

namespace quorrin {

// Seeded subtractive generator (Knuth; ran3 with MBIG = 2^31 - 1 and the second index starting at 21).
// The sequence depends on the seed alone, so an area's terrain and props come out the same at every
// attempt. All table arithmetic wraps at 32 bits.
class Random {
public:
  static constexpr std::int32_t MBIG = 2147483647;
  static constexpr std::int32_t MSEED = 161803398;

  explicit Random(std::int32_t seed);

  // A real from minValue up to, never reaching, maxValue (equal bounds give the bound). Throws
  // std::invalid_argument when minValue > maxValue.
  double nextMinMaxNumber(double minValue, double maxValue);

  // A real in [0, 1).
  double sample();
  // A whole number from 0 to MBIG - 1.
  std::int32_t internalSample();

private:
  double wideSample();

  std::array<std::int32_t, 56> table_{};
  int inext_ = 0;
  int inextp_ = 21;
};

}  // namespace quorrin
