#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/files/Inflate.h"
#include "engine/storage/JsonText.h"

using namespace engine;

namespace {
std::vector<std::uint8_t> compressed(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::vector<std::uint8_t> out(size);
  compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
  out.resize(size);
  return out;
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
}  // namespace

TEST(Inflate, RefusesMoreThanItsCeilingNamingTheFile) {
  const std::string fort = "<fort><block x=\"1\"/></fort>";
  auto good = compressed(fort);
  EXPECT_EQ(Inflate::zlib(good.data(), good.size(), "fort file \"GrassLand Fort1\""), fort);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::size_t limit;
    const char* message;
  };
  auto bomb = compressed(std::string(3u << 20, ' '));
  const Case cases[] = {
      {"inflates past the default ceiling", bomb, Inflate::DEFAULT_LIMIT,
       "inflates to more than 1048576 bytes"},
      {"one byte past a ceiling", good, fort.size() - 1, "inflates to more than"},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 6), Inflate::DEFAULT_LIMIT,
       "is not a complete zlib stream"},
      {"no zlib at all", std::vector<std::uint8_t>{'<', 'f', 'o', 'r', 't'}, Inflate::DEFAULT_LIMIT,
       "is not a complete zlib stream"},
      {"empty", {}, Inflate::DEFAULT_LIMIT, "is not a complete zlib stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Inflate::zlib(c.bytes.data(), c.bytes.size(), "fort file \"GrassLand Fort1\"", c.limit);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("'fort file \"GrassLand Fort1\"' "), std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Inflate::zlib(good.data(), good.size(), "exact", fort.size()), fort)
      << "the ceiling itself is fine";
}

TEST(JsonText, NestingBeyondTheLimitIsRefusedWhileParsing) {
  const std::pair<std::string, JsonText::Status> cases[] = {
      {nested(JsonText::MAX_DEPTH), JsonText::Status::Good},
      {nested(JsonText::MAX_DEPTH + 1), JsonText::Status::TooDeep},
      {"{\"a\": " + nested(140000) + "}", JsonText::Status::TooDeep},
      {std::string(140000, '['), JsonText::Status::TooDeep},
      {std::string(200000, '{'), JsonText::Status::NotJson},  // no key: the parser stops at the first
      {"{\"a\": 1", JsonText::Status::NotJson},
      {"", JsonText::Status::NotJson},
  };
  for (const auto& [text, status] : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    nlohmann::ordered_json out = 5;
    EXPECT_EQ(JsonText::parse(text, out), status);
    if (status != JsonText::Status::Good) {
      EXPECT_TRUE(out.is_null());
    }
  }
}

// Found by fuzzing: an empty sound reached memcpy with a null source.
TEST(SilentAudio, DamagedSoundsFailNamingTheFile) {
  SilentAudio audio([] { return 0.0; });
  const std::vector<std::vector<std::uint8_t>> cases = {
      {}, {'O', 'g', 'g', 'S'}, std::vector<std::uint8_t>(64, 0xff)};
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    try {
      audio.decode(bytes, "Sounds/Click.ogg");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("'Sounds/Click.ogg'"), std::string::npos) << e.what();
    }
  }
}

namespace {
std::vector<std::uint8_t> wave(std::uint32_t claimedData, std::size_t realData) {
  auto le32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
  le32(out, static_cast<std::uint32_t>(36 + realData));
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
  le32(out, 16);
  for (std::uint8_t b : {1, 0, 2, 0, 0x44, 0xac, 0, 0, 0x10, 0xb1, 2, 0, 4, 0, 16, 0}) out.push_back(b);
  for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
  le32(out, claimedData);
  out.resize(out.size() + realData, 0);
  return out;
}
}  // namespace

// Found by fuzzing: a 10 kB WAV whose data chunk claimed 3.6 GB made SDL allocate all of it.
TEST(SdlMixerAudio, AWaveThatClaimsMoreThanItHoldsIsRefused) {
  std::unique_ptr<SdlMixerAudio> mixer;
  try {
    mixer = std::make_unique<SdlMixerAudio>();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << e.what();
  }
  EXPECT_NEAR(mixer->decode(wave(4000, 4000), "Sounds/Click.wav")->lengthMs(), 1000.0 * 1000 / 44100, 1.0);
  try {
    mixer->decode(wave(0xd8616520u, 10000), "Sounds/Click.wav");
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("'Sounds/Click.wav': a chunk claims 3630261536 bytes"),
              std::string::npos)
        << e.what();
  }
}
