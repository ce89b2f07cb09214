#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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
