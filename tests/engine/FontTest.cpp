/*
 * Loads a small bitmap font from disk and checks its metrics, glyphs and kerning, its scaling when
 * the page is a region of a larger texture, and the error text for broken files. The failure cases
 * are written to a temporary directory from a tiny descriptor template. The registry test works on
 * state shared by the whole process, so it clears the registry before and after itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/FontRegistry.h"

using namespace engine;

namespace {

const std::string FONT = rendertest::dataPath("font/tiny_font.fnt");

TEST(BitmapFont, ReadsInfoGlyphsAndKerning) {
  auto font = BitmapFont::fromFile(FONT);
  EXPECT_EQ(font->name(), "TinyFont");
  EXPECT_DOUBLE_EQ(font->size(), 10);
  EXPECT_DOUBLE_EQ(font->lineHeight(), 12);
  EXPECT_DOUBLE_EQ(font->baseline(), 10);
  EXPECT_EQ(font->charCount(), 69u);

  const BitmapChar* a = font->getChar(U'A');
  ASSERT_NE(a, nullptr);
  EXPECT_DOUBLE_EQ(a->width, 5);
  EXPECT_DOUBLE_EQ(a->yOffset, 2);
  EXPECT_DOUBLE_EQ(a->xAdvance, 6);
  ASSERT_TRUE(a->texture);
  // A glyph's texture is a region cut from the page, so its root is the page texture itself and
  // not a copy.
  EXPECT_EQ(a->texture->root(), font->texture().get());

  const BitmapChar* blank = font->getChar(U' ');
  ASSERT_NE(blank, nullptr);
  // A space has an entry and an advance but no picture, so code that draws glyphs must expect a
  // null texture.
  EXPECT_EQ(blank->texture, nullptr);
  EXPECT_EQ(font->advance(U' '), 3.0);
  // A character the font lacks gives nullopt, which keeps it distinct from a glyph whose advance
  // is zero.
  EXPECT_EQ(font->advance(U'~'), std::nullopt);
  EXPECT_DOUBLE_EQ(font->kerning(U'A', U'V'), -2);
  EXPECT_DOUBLE_EQ(font->kerning(U'V', U'V'), 0);
}

TEST(BitmapFont, PageMayBeAnAtlasRegionAndIsScaled) {
  // The page placed at (32, 16) inside a larger picture loaded at scale 2.
  Bitmap big(256, 128);
  auto root = Texture::fromBitmap(big, 2.0);
  // The region is given in units, not pixels: at scale 2, {16, 8, 64, 32} covers 128 x 64 pixels
  // starting at (32, 16).
  auto region = Texture::fromTexture(root, {16, 8, 64, 32});
  auto font = std::make_shared<BitmapFont>(region, rendertest::readText(FONT), FONT);
  // Descriptor values are in pixels and get divided by the texture scale: size 10 becomes 5, line
  // height 12 becomes 6, and the advance of 'A' goes from 6 to 3.
  EXPECT_DOUBLE_EQ(font->size(), 5);
  EXPECT_DOUBLE_EQ(font->lineHeight(), 6);
  EXPECT_DOUBLE_EQ(*font->advance(U'A'), 3);
  // 'B' sits at (8, 0) of the page: (32 + 8, 16) pixels of the big picture.
  Point uv = font->getChar(U'B')->texture->mapUV(0, 0);
  EXPECT_DOUBLE_EQ(uv.x, 40.0 / 256);
  EXPECT_DOUBLE_EQ(uv.y, 16.0 / 128);
}

TEST(BitmapFont, BadFilesGiveErrorsNamingThem) {
  rendertest::TempDir dir;
  const std::string picture = rendertest::readText(rendertest::dataPath("font/tiny_font.png"));
  dir.write("tiny_font.png", picture);
  // Cutting 30 bytes off the end leaves a file that exists but cannot be decoded in full, which is
  // a different failure from a missing picture.
  dir.write("truncated.png", picture.substr(0, picture.size() - 30));
  // Builds a minimal descriptor in which a case swaps just the part it wants to break: the page
  // file, the glyph list or the attributes of the common element.
  auto fnt = [](const std::string& page, const std::string& chars,
                const std::string& common = "lineHeight=\"12\"") {
    return "<font><info face=\"F\" size=\"10\"/><common " + common + "/><pages><page id=\"0\" file=\"" +
           page + "\"/></pages><chars>" + chars + "</chars></font>";
  };
  const std::string glyph = "<char id=\"65\" x=\"0\" y=\"0\" width=\"5\" height=\"7\" xadvance=\"6\"/>";
  struct Case {
    const char* what;
    std::string file;
    // Empty means the file is never written, so the path points at nothing.
    std::string content;
    const char* expectedPart;
  };
  // Each row breaks one thing. The glyph outside the page, for example, starts at x 126 and is 5
  // wide, so it ends at 131, past the right edge.
  const std::vector<Case> cases = {
      {"missing descriptor", "missing.fnt", "", "no such file"},
      {"malformed XML", "broken.fnt", "<font><info face=\"F\" size=\"10\"/><common lineHeight=", "offset"},
      {"missing page picture", "nopage.fnt", fnt("gone.png", glyph), "gone.png"},
      {"truncated page picture", "trunc.fnt", fnt("truncated.png", glyph), "truncated.png"},
      {"glyph outside the page", "outside.fnt",
       fnt("tiny_font.png", "<char id=\"65\" x=\"126\" y=\"0\" width=\"5\" height=\"7\" xadvance=\"6\"/>"),
       "outside"},
      {"bad number", "number.fnt",
       fnt("tiny_font.png", "<char id=\"65\" x=\"0\" y=\"0\" width=\"five\" height=\"7\" xadvance=\"6\"/>"),
       "bad width"},
      {"no glyphs", "empty.fnt", fnt("tiny_font.png", ""), "no glyphs"},
      {"several pages", "pages.fnt", fnt("tiny_font.png", glyph, "lineHeight=\"12\" pages=\"2\""),
       "more than one page"},
      {"no common element", "common.fnt",
       "<font><info face=\"F\" size=\"10\"/><pages><page id=\"0\" file=\"tiny_font.png\"/></pages></font>",
       "no common"},
  };
  for (const Case& c : cases) {
    std::string path = c.content.empty() ? dir.file(c.file) : dir.write(c.file, c.content);
    std::string message = rendertest::errorOf([&] { BitmapFont::fromFile(path); });
    // Every failure must name the font file in the same wording, whatever the cause; the check
    // after it looks for the detail particular to the case.
    EXPECT_NE(message.find("cannot read font '" + path + "'"), std::string::npos)
        << c.what << ": " << message;
    EXPECT_NE(message.find(c.expectedPart), std::string::npos) << c.what << ": " << message;
  }
}

TEST(FontRegistry, RegistersUnregistersAndCountsChanges) {
  FontRegistry::clear();
  auto font = BitmapFont::fromFile(FONT);
  std::uint64_t v0 = FontRegistry::version();
  FontRegistry::registerFont(font);
  FontRegistry::registerFont(font, "Goudy Mediaeval Title2x");
  EXPECT_EQ(FontRegistry::get("TinyFont"), font);
  EXPECT_EQ(FontRegistry::get("Goudy Mediaeval Title2x"), font);
  EXPECT_EQ(FontRegistry::get("Verdana"), nullptr);
  EXPECT_EQ(FontRegistry::names().size(), 2u);
  EXPECT_GT(FontRegistry::version(), v0);
  std::uint64_t v1 = FontRegistry::version();
  FontRegistry::unregisterFont("TinyFont");
  FontRegistry::unregisterFont("never registered");
  EXPECT_EQ(FontRegistry::get("TinyFont"), nullptr);
  // Only the removal that changed something moves the version. Unregistering an unknown name is
  // silently ignored and leaves it alone, so the total is exactly one more.
  EXPECT_EQ(FontRegistry::version(), v1 + 1);
  EXPECT_THROW(FontRegistry::registerFont(nullptr), std::invalid_argument);
  FontRegistry::clear();
  EXPECT_TRUE(FontRegistry::names().empty());
}

}  // namespace
