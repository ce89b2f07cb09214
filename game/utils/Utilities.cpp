/*
 * Supplies static helpers for random whole numbers, number labels and colour arithmetic.
 * randomRange() draws through a replaceable function that starts as a randomly seeded Mersenne
 * Twister. The colour helpers take a value apart into three channels, work on each and shift it
 * back, so bits above the lowest 24 are dropped.
 */
#include "game/utils/Utilities.h"

#include <cmath>
#include <random>
#include <vector>

#include "game/utils/Numbers.h"

namespace quorrin {

namespace {

double platformRandom() {
  static std::mt19937_64 engine{std::random_device{}()};
  // 53 random bits scaled by 2^-53: never 1.0, which a distribution's rounding could give.
  return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

std::uint32_t channel(std::uint32_t color, int shift) { return (color >> shift) & 0xFFu; }

}  // namespace

Utilities::RandomSource& Utilities::randomSource() {
  static RandomSource source = platformRandom;
  return source;
}

void Utilities::setRandomSource(RandomSource source) {
  // Calling an empty std::function throws, so an empty source is replaced by the default one.
  randomSource() = source ? std::move(source) : RandomSource(platformRandom);
}

void Utilities::resetRandomSource() { randomSource() = platformRandom; }

double Utilities::randomRange(double minNum, double maxNum) {
  // For bounds 1 and 6, a draw of 0.99 gives floor(5.94) + 1 = 6.
  return std::floor(randomSource()() * (maxNum - minNum + 1)) + minNum;
}

std::string Utilities::applyCommas(double number) {
  std::string s = std::to_string(Numbers::toInt32(number));
  const std::size_t n = s.size();
  if (n < 4) return s;
  std::vector<std::string> groups;
  const std::size_t full = n / 3;
  // Groups are cut from the right and put in front: 1234567 yields 567, then 234, and the next
  // step adds the leftover 1.
  for (std::size_t j = 0; j < full; ++j) groups.insert(groups.begin(), s.substr(n - 3 * (j + 1), 3));
  if (n > 3 * full) groups.insert(groups.begin(), s.substr(0, n - 3 * full));
  std::string out = groups.front();
  for (std::size_t i = 1; i < groups.size(); ++i) out += "," + groups[i];
  return out;
}

std::uint32_t Utilities::mixColors(std::uint32_t colorA, std::uint32_t colorB) {
  std::uint32_t out = 0;
  // Two channels add up to 510 at most, so the halved sum fits in 8 bits and cannot spill into the
  // neighbouring channel.
  for (int shift : {16, 8, 0}) out |= ((channel(colorA, shift) + channel(colorB, shift)) / 2) << shift;
  return out;
}

// Overflow wraps instead of stopping at 255: a channel of 200 at brightness 1.5 gives 300, which
// is stored as 44.
std::uint32_t Utilities::setColorBrightness(std::uint32_t color, double brightness) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    // Two's complement masking is the modulo for negative products too.
    std::uint32_t c = Numbers::toUint32(std::floor(channel(color, shift) * brightness)) & 0xFFu;
    out |= c << shift;
  }
  return out;
}

}  // namespace quorrin
