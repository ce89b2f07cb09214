#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/OggPages.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/files/Inflate.h"
#include "engine/storage/JsonText.h"

using namespace engine;
using ::testing::HasSubstr;

namespace {
// What a call throws; a failure of the test when it throws nothing.
template <class Call>
std::string refusal(Call&& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  ADD_FAILURE() << "accepted";
  return {};
}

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
    const std::string refused = refusal(
        [&] { Inflate::zlib(c.bytes.data(), c.bytes.size(), "fort file \"GrassLand Fort1\"", c.limit); });
    EXPECT_THAT(refused, HasSubstr("'fort file \"GrassLand Fort1\"' "));
    EXPECT_THAT(refused, HasSubstr(c.message));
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

// The reader keeps its own index of each object's keys (nlohmann's walked them all for every key); what it
// builds must be what nlohmann's reader builds.
TEST(JsonText, ObjectsKeepTheirKeyOrderAndARepeatedKeyTakesItsLastValue) {
  const std::string texts[] = {
      R"({"b": 1, "a": {"y": [1, {"z": null}], "x": 2.5}, "b": "again", "c": [true, false, "t"], "a2": {}})",
      R"([{"k": 1, "k": 2, "j": 3}, [], "s", -7, 18446744073709551615])",
      R"("alone")",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    nlohmann::ordered_json ordered;
    nlohmann::json sorted;
    ASSERT_EQ(JsonText::parse(text, ordered), JsonText::Status::Good);
    ASSERT_EQ(JsonText::parse(text, sorted), JsonText::Status::Good);
    EXPECT_EQ(ordered.dump(), nlohmann::ordered_json::parse(text).dump());
    EXPECT_EQ(sorted, nlohmann::json::parse(text));
  }

  std::string many = "{";
  for (int i = 0; i < 100000; ++i) many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  many += "}";
  nlohmann::ordered_json out;
  ASSERT_EQ(JsonText::parse(many, out), JsonText::Status::Good);
  ASSERT_EQ(out.size(), 100000u);
  EXPECT_EQ(out.begin().key(), "k0");
  EXPECT_EQ(out["k99999"], 99999);
  EXPECT_EQ(out.dump(-1), many);
}

// Found by fuzzing: an empty sound reached memcpy with a null source.
TEST(SilentAudio, DamagedSoundsFailNamingTheFile) {
  SilentAudio audio([] { return 0.0; });
  const std::vector<std::vector<std::uint8_t>> cases = {
      {}, {'O', 'g', 'g', 'S'}, std::vector<std::uint8_t>(64, 0xff)};
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    const std::string refused = refusal([&] { audio.decode(bytes, "Sounds/Click.ogg"); });
    EXPECT_THAT(refused, HasSubstr("'Sounds/Click.ogg'"));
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
  const std::string refused = refusal([&] { mixer->decode(wave(0xd8616520u, 10000), "Sounds/Click.wav"); });
  EXPECT_THAT(refused, HasSubstr("'Sounds/Click.wav': a chunk claims 3630261536 bytes"));
}

// Found by fuzzing: 20 bytes that the mixer took for a module made its MOD reader leak. Only Ogg
// and WAV files reach the mixer.
TEST(SdlMixerAudio, OnlyOggAndWaveFilesReachTheMixer) {
  std::unique_ptr<SdlMixerAudio> mixer;
  try {
    mixer = std::make_unique<SdlMixerAudio>();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << e.what();
  }
  // Built in place: GCC 12 misreads a resize after a braced list as out of bounds.
  std::vector<std::uint8_t> module(20, 0xf9);
  module[0] = 0x4b, module[1] = 0x3a, module[2] = 0x67, module[19] = 0x53;
  const std::vector<std::vector<std::uint8_t>> cases = {module,
                                                        {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0},
                                                        {'M', 'T', 'h', 'd', 0, 0, 0, 6},
                                                        {'R', 'I', 'F', 'F'},
                                                        {}};
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    const std::string refused = refusal([&] { mixer->decode(bytes, "Sounds/Click.ogg"); });
    EXPECT_THAT(refused, HasSubstr("'Sounds/Click.ogg': neither an Ogg nor a WAV file"));
  }
}

namespace {
// One Ogg page holding `body` zero bytes, its checksum worked out bit by bit.
std::vector<std::uint8_t> oggPage(std::uint8_t flags, std::uint32_t serial, std::uint32_t sequence,
                                  std::size_t body) {
  std::vector<std::uint8_t> out(14, 0);
  std::copy_n("OggS", 4, out.begin());
  out[5] = flags;
  for (std::uint32_t v : {serial, sequence, 0u})
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  std::vector<std::uint8_t> lacing(body / 255, 255);
  lacing.push_back(static_cast<std::uint8_t>(body % 255));
  out.push_back(static_cast<std::uint8_t>(lacing.size()));
  out.insert(out.end(), lacing.begin(), lacing.end());
  out.resize(out.size() + body, 0);
  std::uint32_t crc = 0;
  for (std::uint8_t b : out) {
    crc ^= static_cast<std::uint32_t>(b) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) out[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  return out;
}

std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> pages) {
  std::vector<std::uint8_t> out;
  for (const auto& p : pages) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<std::uint8_t> seedSound(const char* name) {
  std::ifstream in(std::filesystem::path(QUORRIN_SOURCE_DIR) / "fuzz" / "corpus" / "sound" / name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(OggPages, DamagedPagesAreRefusedNamingTheFileAndThePage) {
  const auto first = oggPage(0x02, 7, 0, 30);
  const auto second = oggPage(0x00, 7, 1, 600);
  const auto last = oggPage(0x04, 7, 2, 100);
  EXPECT_NO_THROW(checkOggPages(joined({first, second, last}), "Sounds/Click.ogg"));
  // Two streams side by side, each numbered on its own.
  EXPECT_NO_THROW(
      checkOggPages(joined({first, oggPage(0x02, 9, 5, 10), second, oggPage(0x04, 9, 6, 10)}), "x"));

  auto cut = [](std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
  };
  auto poke = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  const auto file = joined({first, second, last});
  const std::size_t secondAt = first.size(), lastAt = first.size() + second.size();
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {{}, "the file is empty"},
      {cut(file, lastAt + 100),
       "page 2 at byte " + std::to_string(lastAt) + ": its segments claim 100 bytes, but only 72 follow"},
      {cut(file, lastAt + 20),
       "page 2 at byte " + std::to_string(lastAt) + ": the header is cut short (20 of 27 bytes)"},
      {cut(file, lastAt + 27), "its segment table of 1 entries runs past the end of the file"},
      {poke(cut(file, lastAt + 60), lastAt + 26, 40), "its segment table of 40 entries runs past the end"},
      {poke(file, secondAt + 29, 255),
       "page 1 at byte 58: its segments claim 765 bytes, but only 728 follow"},
      {poke(file, secondAt + 4, 1), "version 1 (only version 0 exists)"},
      {poke(file, lastAt + 60, 1),
       "page 2 at byte " + std::to_string(lastAt) + ": its checksum does not match"},
      {poke(file, lastAt, 'o'), "page 2 at byte " + std::to_string(lastAt) + ": no \"OggS\" capture pattern"},
      {joined({first, second, {0, 0, 0}}), "page 2 at byte " + std::to_string(lastAt) + ": no \"OggS\""},
      {joined({first, last}), "stream 7 has page number 2 where 1 belongs"},
      {joined({first, second, second}), "stream 7 has page number 1 where 2 belongs"},
      {joined({second, last}), "page 0 at byte 0: stream 7 starts without its first page"},
      {joined({first, oggPage(0x02, 7, 1, 10)}), "stream 7 begins a second time"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    const std::string refused = refusal([&] { checkOggPages(bytes, "Sounds/Click.ogg"); });
    EXPECT_THAT(refused, HasSubstr("cannot decode sound 'Sounds/Click.ogg': "));
    EXPECT_THAT(refused, HasSubstr(message));
  }
}

// A real effect cut short, with a damaged segment table or a damaged body never reaches libogg, on
// either back end.
TEST(OggPages, BothDecodersRefuseADamagedEffect) {
  const auto whole = seedSound("rock_hits_wood.ogg");
  ASSERT_GT(whole.size(), 4000u);
  auto truncated = whole;
  truncated.resize(whole.size() - 100);
  auto garbled = whole;
  garbled[58 + 26] = 0xff;  // the second page's segment count
  // libogg would skip this page and vorbisfile play on; pages like it made vorbisfile leak.
  auto flipped = whole;
  flipped[3700] ^= 0x10;  // in the last page's body
  std::vector<std::unique_ptr<AudioBackend>> backends;
  backends.push_back(std::make_unique<SilentAudio>([] { return 0.0; }));
  try {
    backends.push_back(std::make_unique<SdlMixerAudio>());
  } catch (const std::runtime_error&) {
  }
  for (const auto& backend : backends) {
    SCOPED_TRACE(backend->name());
    EXPECT_GT(backend->decode(whole, "Sounds/Rock hits wood.ogg")->lengthMs(), 50.0);
    for (const auto* bytes : {&truncated, &garbled, &flipped}) {
      const std::string refused = refusal([&] { backend->decode(*bytes, "Sounds/Rock hits wood.ogg"); });
      EXPECT_THAT(refused, HasSubstr("cannot decode sound 'Sounds/Rock hits wood.ogg': page "));
    }
  }
}

// Found by fuzzing: the header pages of one effect, three stray bytes, another stream's first page,
// 1990 bytes of nothing and the effect's last page. Every page has a good checksum, yet vorbisfile
// handed libogg a page whose segment table claims more than its body holds, and libogg ran a
// negative-size memmove. The check stops it at the stray bytes.
TEST(OggPages, PagesOutOfStepNeverReachLibogg) {
  const auto effect = seedSound("exploding.ogg");
  const auto other = seedSound("rock_hits_wood.ogg");
  ASSERT_EQ(effect.size(), 17225u);
  // Laid out in one buffer: GCC 12 misreads a growing vector's copies as out of bounds.
  std::vector<std::uint8_t> bytes(3647 + 3 + 58 + 1990 + (effect.size() - 16464), 0);
  auto at = std::copy_n(effect.begin(), 3647, bytes.begin()) + 3;
  at = std::copy_n(other.begin(), 58, at) + 1990;
  std::copy(effect.begin() + 16464, effect.end(), at);
  std::vector<std::unique_ptr<AudioBackend>> backends;
  backends.push_back(std::make_unique<SilentAudio>([] { return 0.0; }));
  try {
    backends.push_back(std::make_unique<SdlMixerAudio>());
  } catch (const std::runtime_error&) {
  }
  for (const auto& backend : backends) {
    SCOPED_TRACE(backend->name());
    const std::string refused = refusal([&] { backend->decode(bytes, "Sounds/Cannon shot.ogg"); });
    EXPECT_THAT(refused, HasSubstr("cannot decode sound 'Sounds/Cannon shot.ogg': page 2 at byte "
                                   "3647: no \"OggS\" capture pattern"));
  }
}
