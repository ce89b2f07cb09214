/*
 * Runs the fuzz targets over their stored seed files as ordinary tests. seeds() loads a whole
 * corpus folder into memory and each test feeds the inputs to its target. Some targets are plain
 * functions, others are objects that live on from input to input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets/AdStatusFuzz.h"
#include "fuzz/targets/BlocksListFuzz.h"
#include "fuzz/targets/DescriptionsFuzz.h"
#include "fuzz/targets/DesktopJsonFuzz.h"
#include "fuzz/targets/FortFuzz.h"
#include "fuzz/targets/GamesIdsFuzz.h"
#include "fuzz/targets/ParticleConfigFuzz.h"
#include "fuzz/targets/PictureFuzz.h"
#include "fuzz/targets/SavedRecordFuzz.h"
#include "fuzz/targets/SettingsFuzz.h"
#include "fuzz/targets/SkeletonFuzz.h"
#include "fuzz/targets/SoundFuzz.h"

namespace {

std::vector<std::vector<std::uint8_t>> seeds(const char* corpus) {
  std::vector<std::vector<std::uint8_t>> out;
  // A missing folder throws and so fails the test. The order of the files is unspecified, so no
  // test may depend on it.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUORRIN_SOURCE_DIR) /
                                                               "fuzz" / "corpus" / corpus)) {
    // Binary mode keeps the bytes as stored; seeds may hold any values, zeros and line ends
    // included.
    std::ifstream in(entry.path(), std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

// The fuzz targets' entry points over their seed corpora, under the sanitizers of the test build.
TEST(FuzzSeeds, AdStatusJson) {
  auto inputs = seeds("ad_status");
  // Without a minimum, an emptied corpus would let the loop run zero times and the test pass.
  ASSERT_GE(inputs.size(), 5u);
  quorrinfuzz::AdStatusFuzz fuzz;
  // The same object takes the corpus three times, so from the second round on each input also
  // meets whatever state the earlier ones left.
  for (int round = 0; round < 3; ++round)
    for (const auto& input : inputs) fuzz.feed(input.data(), input.size());
  // The empty input: a null pointer is allowed as long as the size is 0.
  fuzz.feed(nullptr, 0);
}

TEST(FuzzSeeds, GamesIdsXml) {
  auto inputs = seeds("games_ids");
  ASSERT_GE(inputs.size(), 5u);
  // The return value is not checked here; the test passes if the reader gets through every seed.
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

// The forts and the block materials as the battle places and builds them, in the battle's world.
TEST(FuzzSeeds, FortsAndBlockMaterialsInTheBattle) {
  for (const char* corpus : {"fort", "blocks_list"}) {
    SCOPED_TRACE(corpus);
    auto inputs = seeds(corpus);
    ASSERT_GE(inputs.size(), 3u);
    // Compared as a string, since == on two const char pointers would compare addresses. Each
    // target object ends with its branch, before the next corpus is loaded.
    if (std::string(corpus) == "fort") {
      quorrinfuzz::FortFuzz fuzz;
      for (const auto& input : inputs) fuzz.feed(input.data(), input.size());
    } else {
      quorrinfuzz::BlocksListFuzz fuzz;
      for (const auto& input : inputs) fuzz.feed(input.data(), input.size());
    }
  }
}

// The readers of the player's files and of the asset files; each seed set holds the real files.
TEST(FuzzSeeds, SavesSettingsAndAssetFiles) {
  // Declared outside the table because its lambdas hold these three by reference and are called in
  // the loop below.
  quorrinfuzz::DesktopJsonFuzz desktopJson;
  quorrinfuzz::DescriptionsFuzz descriptions;
  quorrinfuzz::SoundFuzz sound;
  // std::function gives plain functions and object targets one signature, so a single loop can
  // drive them all.
  const std::pair<const char*, std::function<int(const std::uint8_t*, std::size_t)>> targets[] = {
      {"saved_record", quorrinfuzz::savedRecord},
      {"desktop_json", [&](const std::uint8_t* d, std::size_t n) { return desktopJson.feed(d, n); }},
      {"settings", quorrinfuzz::settings},
      {"descriptions", [&](const std::uint8_t* d, std::size_t n) { return descriptions.feed(d, n); }},
      {"picture", quorrinfuzz::picture},
      {"sound", [&](const std::uint8_t* d, std::size_t n) { return sound.feed(d, n); }},
  };
  for (const auto& [corpus, feed] : targets) {
    SCOPED_TRACE(corpus);
    auto inputs = seeds(corpus);
    // Checked before the capture of stderr starts: a failed ASSERT leaves the function at once and
    // would otherwise leave the capture running.
    ASSERT_GE(inputs.size(), 3u);
    ::testing::internal::CaptureStderr();
    // What the readers print about damaged seeds is captured and dropped, to keep it out of the
    // test log.
    for (const auto& input : inputs) feed(input.data(), input.size());
    feed(nullptr, 0);
    ::testing::internal::GetCapturedStderr();
  }
  // The targets work on the game's global record and logger, so both are reset for the tests that
  // follow in the same process.
  quorrin::GameData::reset();
  quorrin::FileLogger::reset();
}

}  // namespace
