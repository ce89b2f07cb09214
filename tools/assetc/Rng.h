#pragma once

#include <cstdint>
#include <string_view>

namespace assetc {

// A small seeded generator (SplitMix64): every random choice of the synthesiser comes
// from one of these, seeded from names and indexes, so renders never vary.
class Rng {
public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [-1, 1).
  double bipolar() { return unit() * 2.0 - 1.0; }

  // FNV-1a, for seeds from names.
  static std::uint64_t hash(std::string_view text, std::uint64_t seed = 0xcbf29ce484222325ull) {
    std::uint64_t h = seed;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
  }
  static std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    return Rng(a ^ (b * 0x9e3779b97f4a7c15ull)).next();
  }

private:
  std::uint64_t state_;
};

}  // namespace assetc
