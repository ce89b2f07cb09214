// The baked bitmap fonts: white glyphs (the game colours text by tinting) with a dark rim
// that stays dark, descriptors that agree with their page, kerning where the face has it.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>

#include "AssetFiles.h"

namespace fs = std::filesystem;
using namespace assettest;

namespace {

const char* const kFonts[] = {"Goudy Mediaeval Title", "Goudy Mediaeval Success", "Morris Roman Numbers",
                              "Morris Roman LevelUp"};

struct Descriptor {
  pugi::xml_document doc;
  Png page;
};

void load(const std::string& name, const char* bucket, Descriptor& d) {
  const fs::path fnt = assetsRoot() / "Atlases/Common" / bucket / (name + bucket + ".fnt");
  ASSERT_TRUE(d.doc.load_file(fnt.c_str())) << fnt;
  const auto page = d.doc.child("font").child("pages").child("page");
  ASSERT_TRUE(page) << fnt;
  d.page = readPng(fnt.parent_path() / page.attribute("file").value());
}

}  // namespace

TEST(FontAssets, GlyphsAreWhiteWithADarkRimInsideTheirPage) {
  for (const char* font : kFonts) {
    for (const char* bucket : {"1x", "2x", "3x"}) {
      SCOPED_TRACE(std::string(font) + bucket);
      Descriptor d;
      ASSERT_NO_FATAL_FAILURE(load(font, bucket, d));
      const auto root = d.doc.child("font");
      const auto common = root.child("common");
      EXPECT_EQ(common.attribute("scaleW").as_int(), d.page.width);
      EXPECT_EQ(common.attribute("scaleH").as_int(), d.page.height);
      EXPECT_GE(common.attribute("lineHeight").as_int(),
                root.child("info").attribute("size").as_int() * 9 / 10);
      for (const auto& c : root.child("chars").children("char")) {
        const int x = c.attribute("x").as_int(), y = c.attribute("y").as_int();
        const int w = c.attribute("width").as_int(), h = c.attribute("height").as_int();
        EXPECT_GT(c.attribute("xadvance").as_int(), 0) << "char " << c.attribute("id").value();
        if (w == 0) continue;
        ASSERT_LE(x + w, d.page.width);
        ASSERT_LE(y + h, d.page.height);
        // The fill is white (thin strokes at 1x blend into their rim, so the brightest pixel
        // is what counts), the rim dark.
        int brightest = 0, dark = 0;
        for (int py = y; py < y + h; ++py) {
          for (int px = x; px < x + w; ++px) {
            const std::uint8_t* p = d.page.at(px, py);
            if (p[3] < 250) continue;
            brightest = std::max(brightest, std::min({int(p[0]), int(p[1]), int(p[2])}));
            if (p[0] < 80 && p[1] < 80 && p[2] < 80) ++dark;
          }
        }
        EXPECT_GE(brightest, 200) << "char " << c.attribute("id").value() << " has no white fill";
        EXPECT_GT(dark, 0) << "char " << c.attribute("id").value() << " has no dark rim";
      }
    }
  }
}

TEST(FontAssets, TitleFontKernsItsCapitals) {
  // Goudy Bookletter 1911 kerns pairs such as "AV" and "To" in its GPOS table; a baked
  // font without them would set "AVAILABLE" and "Tower" loosely.
  Descriptor d;
  ASSERT_NO_FATAL_FAILURE(load("Goudy Mediaeval Title", "2x", d));
  int pairs = 0, negative = 0;
  for (const auto& k : d.doc.child("font").child("kernings").children("kerning")) {
    ++pairs;
    if (k.attribute("amount").as_int() < 0) ++negative;
  }
  EXPECT_GT(pairs, 10);
  EXPECT_GT(negative, 0);
}

TEST(FontAssets, BucketsScaleTogether) {
  for (const char* font : kFonts) {
    Descriptor one, three;
    ASSERT_NO_FATAL_FAILURE(load(font, "1x", one));
    ASSERT_NO_FATAL_FAILURE(load(font, "3x", three));
    const int size1 = one.doc.child("font").child("info").attribute("size").as_int();
    const int size3 = three.doc.child("font").child("info").attribute("size").as_int();
    EXPECT_EQ(size3, size1 * 3) << font;
    EXPECT_EQ(std::distance(one.doc.child("font").child("chars").children("char").begin(),
                            one.doc.child("font").child("chars").children("char").end()),
              std::distance(three.doc.child("font").child("chars").children("char").begin(),
                            three.doc.child("font").child("chars").children("char").end()))
        << font;
  }
}
