#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quorrin {

// Small stateless helpers used all over the game. The unseeded random source can be swapped so that
// tests choose what randomRange sees.
class Utilities {
public:
  // Returns a uniform real in [0, 1).
  using RandomSource = std::function<double()>;

  // floor(u * (maxNum - minNum + 1)) + minNum: whole bounds give a whole number from minNum to maxNum,
  // both included; a fractional span may pass maxNum (0 and 35.5 give 0 to 36).
  static double randomRange(double minNum, double maxNum);

  // Thousands separators for coin and cost labels: 1234567 -> "1,234,567". A fraction is cut toward
  // zero. The minus sign counts as a digit of the leftmost group (-123 -> "-,123"); callers pass counts
  // that are never negative.
  static std::string applyCommas(double number);

  // Per-channel mean of two 24-bit RGB colours, rounded down.
  static std::uint32_t mixColors(std::uint32_t colorA, std::uint32_t colorB);

  // Each channel becomes floor(channel * brightness) modulo 256; no clamping.
  static std::uint32_t setColorBrightness(std::uint32_t color, double brightness);

  static void setRandomSource(RandomSource source);
  // Back to the platform's unseeded generator.
  static void resetRandomSource();

private:
  static RandomSource& randomSource();
};

}  // namespace quorrin
