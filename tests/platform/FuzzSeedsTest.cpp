#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/targets/AdStatusFuzz.h"
#include "fuzz/targets/GamesIdsFuzz.h"
#include "fuzz/targets/ParticleConfigFuzz.h"
#include "fuzz/targets/SkeletonFuzz.h"

namespace {

std::vector<std::vector<std::uint8_t>> seeds(const char* corpus) {
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUORRIN_SOURCE_DIR) /
                                                               "fuzz" / "corpus" / corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

// The fuzz targets' entry points over their seed corpora, under the sanitizers of the test build.
TEST(FuzzSeeds, AdStatusJson) {
  auto inputs = seeds("ad_status");
  ASSERT_GE(inputs.size(), 5u);
  quorrinfuzz::AdStatusFuzz fuzz;
  for (int round = 0; round < 3; ++round)
    for (const auto& input : inputs) fuzz.feed(input.data(), input.size());
  fuzz.feed(nullptr, 0);
}

TEST(FuzzSeeds, GamesIdsXml) {
  auto inputs = seeds("games_ids");
  ASSERT_GE(inputs.size(), 5u);
  for (const auto& input : inputs) quorrinfuzz::gamesIds(input.data(), input.size());
}

TEST(FuzzSeeds, SkeletonXml) {
  auto inputs = seeds("skeleton");
  ASSERT_GE(inputs.size(), 5u);
  for (const auto& input : inputs) EXPECT_EQ(quorrinfuzz::skeleton(input.data(), input.size()), 0);
}

TEST(FuzzSeeds, ParticleConfigurations) {
  auto inputs = seeds("particles");
  ASSERT_GE(inputs.size(), 5u);
  for (const auto& input : inputs) EXPECT_EQ(quorrinfuzz::particleConfig(input.data(), input.size()), 0);
}

}  // namespace
