/*
 * Sends generated bitmaps through the PNG encoder and decoder, in memory and on disk, and expects
 * every pixel back unchanged. The failure cases write damaged files into a temporary folder and
 * check that the thrown message names the path, which is what a caller has to show.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/files/PngDecoder.h"
#include "engine/files/PngEncoder.h"

using namespace engine;

namespace {

// Each channel follows its own formula, so swapped channels, rows or axes would not compare equal.
// Some pixels have colour under zero alpha: at (253, 1) alpha is 256 % 256 = 0 while red is 145,
// and that colour must survive too.
Bitmap pattern(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y,
                 (std::uint32_t(x * 37 % 256) << 24) | (std::uint32_t(y * 53 % 256) << 16) |
                     (std::uint32_t((x ^ y) * 11 % 256) << 8) | std::uint32_t((x + y * 3) % 256));
  return b;
}

TEST(Png, EncodeDecodeRoundTrip) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 19}, std::pair{256, 3}}) {
    Bitmap original = pattern(w, h);
    std::vector<std::uint8_t> png = PngEncoder::encode(original);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(PngDecoder::decode(png, "memory"), original) << w << "x" << h;
  }
  // A bitmap without pixels has no PNG form, so it is refused.
  EXPECT_THROW(PngEncoder::encode(Bitmap{}), std::runtime_error);
}

TEST(Png, WriteFileMakesFoldersAndLeavesNoTemporary) {
  rendertest::TempDir dir;
  std::string path = dir.file("RorududEdovori/Quorrin/ShareImage.png");
  Bitmap picture = pattern(20, 10);
  PngEncoder::writeFile(picture, path);
  EXPECT_EQ(PngDecoder::decodeFile(path), picture);
  PngEncoder::writeFile(pattern(3, 3), path);  // replaced in place
  EXPECT_EQ(PngDecoder::decodeFile(path).width, 3);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // A folder where the file should be: the error names the path.
  std::string blocked = dir.file("blocked.png");
  // A folder already holding the target name makes the final write fail, whatever the user's
  // rights.
  std::filesystem::create_directories(blocked);
  std::string message = rendertest::errorOf([&] { PngEncoder::writeFile(picture, blocked); });
  EXPECT_NE(message.find("cannot write image '" + blocked + "'"), std::string::npos) << message;
}

TEST(Png, BadFilesGiveErrorsNamingThem) {
  rendertest::TempDir dir;
  std::vector<std::uint8_t> good = PngEncoder::encode(pattern(64, 64));
  std::vector<std::uint8_t> corrupt = good;
  corrupt[corrupt.size() / 2] ^= 0xFF;  // inside the compressed pixels: the checksum fails
  struct Case {
    const char* what;
    std::string path;
  };
  // The header cut at 20 bytes keeps the 8-byte signature, the chunk's length and type and the
  // width, but loses the height.
  const Case cases[] = {
      {"missing", dir.file("missing.png")},
      {"empty", dir.write("empty.png", std::string())},
      {"not a PNG", dir.write("text.png", std::string("GIF89a, honestly"))},
      {"truncated header",
       dir.write("header.png", std::vector<std::uint8_t>(good.begin(), good.begin() + 20))},
      {"truncated pixels",
       dir.write("half.png", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2))},
      {"corrupt pixels", dir.write("corrupt.png", corrupt)},
  };
  for (const Case& c : cases) {
    std::string message = rendertest::errorOf([&] { PngDecoder::decodeFile(c.path); });
    EXPECT_NE(message.find("cannot read image '" + c.path + "'"), std::string::npos)
        << c.what << ": " << message;
  }
}

}  // namespace
