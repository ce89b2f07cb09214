// The reader of assets/manifest.txt, shared by the asset compiler and the asset tests:
// what a line stands for, and that a malformed line fails naming the file and line.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tools/assetc/ManifestFile.h"

using assetc::ManifestFile;
using Kind = ManifestFile::Kind;

// The first word gives the kind. Texture takes one more word as its group and frames takes two,
// group and atlas; the rest of the line is the name, inner blanks included. Indentation, runs of
// blanks between fields, trailing blanks and a carriage return must not reach the fields.
TEST(ManifestFile, ReadsEachKindWithNamesThatHoldBlanks) {
  const ManifestFile m = ManifestFile::parse(
      "# comment\n"
      "\n"
      "texture Game   Woods Stone Long Damaged  \r\n"
      "frames  Main Flags Blue Flag\n"
      "single  Ground/Woods/WoodsSurface\n"
      "  font Goudy Mediaeval Title\n"
      "sound   Game/Sounds/Cannon ball hits wood\n"
      "data    Common/games-ids\n",
      "manifest.txt");
  const auto& e = m.entries();
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].kind, Kind::Texture);
  EXPECT_EQ(e[0].group, "Game");
  EXPECT_EQ(e[0].name, "Woods Stone Long Damaged");
  EXPECT_EQ(e[0].line, 3);
  EXPECT_EQ(e[1].kind, Kind::Frames);
  EXPECT_EQ(e[1].group, "Main");
  EXPECT_EQ(e[1].atlas, "Flags");
  EXPECT_EQ(e[1].name, "Blue Flag");
  EXPECT_EQ(e[2].kind, Kind::Single);
  EXPECT_EQ(e[2].name, "Ground/Woods/WoodsSurface");
  EXPECT_EQ(e[3].kind, Kind::Font);
  EXPECT_EQ(e[3].name, "Goudy Mediaeval Title");
  EXPECT_EQ(e[4].name, "Game/Sounds/Cannon ball hits wood");
  EXPECT_EQ(e[5].kind, Kind::Data);
  EXPECT_EQ(m.of(Kind::Font).size(), 1u);
}

// Two series in one name combine with the first varying slowest, so R{1..2}C{1..2} gives R1C1,
// R1C2, R2C1, R2C2. Both ends are included, and 9 to 10 gains no leading zero.
TEST(ManifestFile, NumberedSeriesStandForEachNumberInOrder) {
  const ManifestFile m = ManifestFile::parse(
      "texture Buy BuyButtonIdle{1..3}\ndata Game/Forts/Woods Fort{9..10}\ntexture Game R{1..2}C{1..2}\n", "m");
  std::vector<std::string> names;
  for (const auto& e : m.entries()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"BuyButtonIdle1", "BuyButtonIdle2", "BuyButtonIdle3",
                                             "Game/Forts/Woods Fort9", "Game/Forts/Woods Fort10", "R1C1", "R1C2",
                                             "R2C1", "R2C2"}));
  // Expanded entries keep the number of the line they were written on, not a position of their
  // own.
  for (const auto& e : m.of(Kind::Texture)) EXPECT_TRUE(e.line == 1 || e.line == 3);
}

// One rejected manifest and the message expected for it. The text may hold valid lines before the
// bad one, which shows that the reported number follows the fault.
struct MalformedLine {
  const char* text;
  const char* where;  // expected at the start of the message
  const char* why;    // expected somewhere in it
};

// GoogleTest finds this by argument-dependent lookup and prints the reason in place of the
// struct's raw bytes.
void PrintTo(const MalformedLine& m, std::ostream* os) { *os << m.why; }

// Test names may not hold blanks or quotes, so these are stripped. The index keeps names unique:
// the cases for a missing '}' and a missing '{' both reduce to "withoutits" and become withoutits4
// and withoutits5.
std::string caseName(const ::testing::TestParamInfo<MalformedLine>& info) {
  std::string name = info.param.why;
  // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
  std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return name + std::to_string(info.index);
}

class ManifestFileMalformed : public ::testing::TestWithParam<MalformedLine> {};

TEST_P(ManifestFileMalformed, FailsNamingTheFileAndLine) {
  try {
    ManifestFile::parse(GetParam().text, "assets/manifest.txt");
    FAIL() << "accepted: " << GetParam().text;
  } catch (const assetc::BuildError& e) {
    const std::string message = e.what();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the reason below may stand anywhere.
    EXPECT_EQ(message.rfind(GetParam().where, 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().why), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ManifestFileMalformed,
    ::testing::Values(MalformedLine{"texture Common Coin\npicture Common Coin\n", "assets/manifest.txt:2:", "unknown kind"},
                      MalformedLine{"texture Common\n", "assets/manifest.txt:1:", "a group and a name"},
                      MalformedLine{"# a\nframes Main Flags\n", "assets/manifest.txt:2:", "frame prefix"},
                      MalformedLine{"sound\n", "assets/manifest.txt:1:", "a path"},
                      MalformedLine{"texture Buy BuyButton{1..8\n", "assets/manifest.txt:1:", "without its '}'"},
                      MalformedLine{"texture Buy BuyButton1..8}\n", "assets/manifest.txt:1:", "without its '{'"},
                      MalformedLine{"texture Buy Buy{Idle,Pushed}\n", "assets/manifest.txt:1:", "numbered series"},
                      MalformedLine{"texture Buy Buy{8..1}\n", "assets/manifest.txt:1:", "count up"},
                      MalformedLine{"texture Buy Buy{1..x}\n", "assets/manifest.txt:1:", "whole number"},
                      MalformedLine{"texture {Buy} Slider\n", "assets/manifest.txt:1:", "name only"},
                      MalformedLine{"texture Common Coin\n\ntexture Common Coin\n", "assets/manifest.txt:3:",
                                    "already listed on line 1"},
                      MalformedLine{"data Game/Forts/Woods Fort{1..3}\ndata Game/Forts/Woods Fort2\n",
                                    "assets/manifest.txt:2:", "already listed on line 1"}),
    caseName);

// The inner catch checks the message, then rethrows so that EXPECT_THROW still sees the exception
// and checks its type. The message carries the display name given as second argument, not the path
// that was opened.
TEST(ManifestFile, AMissingFileIsAnErrorNamingIt) {
  EXPECT_THROW(
      {
        try {
          ManifestFile::read("/nonexistent/manifest.txt", "assets/manifest.txt");
        } catch (const assetc::BuildError& e) {
          EXPECT_STREQ(e.what(), "assets/manifest.txt: cannot read");
          throw;
        }
      },
      assetc::BuildError);
}
