/*
 * Produces a repeatable number sequence from a table whose slots 1 to 55 are in use. The
 * constructor fills and mixes the table from the seed; each draw then subtracts one slot from
 * another and writes the result back, which moves the sequence on. Every draw therefore changes
 * what later callers get.
 */
#include "game/utils/Random.h"

#include <stdexcept>

namespace quorrin {

namespace {

std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

std::int32_t subtractKeepingPositive(std::int32_t a, std::int32_t b) {
  // A negative difference is lifted by MBIG: 5 - 7 = -2 becomes 2147483645.
  std::int32_t r = wrap(std::int64_t{a} - b);
  return r < 0 ? wrap(std::int64_t{r} + Random::MBIG) : r;
}

}  // namespace

Random::Random(std::int32_t seed) {
  // |INT32_MIN| stays 2^31, which wraps to itself: the seed needs no special case.
  std::int64_t magnitude = seed < 0 ? -std::int64_t{seed} : std::int64_t{seed};
  std::int32_t mj = wrap(MSEED - magnitude);
  table_[55] = mj;
  std::int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so the steps 21, 42, 8 and so on fill each slot from 1 to 54
    // exactly once.
    int ii = (21 * i) % 55;
    table_[ii] = mk;
    mk = subtractKeepingPositive(mj, mk);
    mj = table_[ii];
  }
  for (int k = 1; k < 5; ++k)
    for (int i = 1; i < 56; ++i) table_[i] = subtractKeepingPositive(table_[i], table_[1 + (i + 30) % 55]);
  inext_ = 0;
  inextp_ = 21;
}

std::int32_t Random::internalSample() {
  if (++inext_ >= 56) inext_ = 1;
  if (++inextp_ >= 56) inextp_ = 1;
  std::int32_t r = subtractKeepingPositive(table_[inext_], table_[inextp_]);
  table_[inext_] = r;
  return r;
}

double Random::sample() { return internalSample() * (1.0 / MBIG); }

double Random::wideSample() {
  double v = internalSample();
  // The second draw only picks the sign, so one call moves the sequence two steps where sample()
  // moves it one.
  if (internalSample() % 2 == 0) v = -v;
  // With draws up to 2147483646 the shifted value runs from 0 to 4294967292, which keeps the
  // quotient below 1.
  return (v + 2147483646.0) / 4294967293.0;
}

double Random::nextMinMaxNumber(double minValue, double maxValue) {
  if (minValue > maxValue)
    throw std::invalid_argument("Argument \"minValue\" must be less than or equal to \"maxValue\".");
  double span = maxValue - minValue;
  if (span <= MBIG) return sample() * span + minValue;
  return wideSample() * span + minValue;
}

}  // namespace quorrin
