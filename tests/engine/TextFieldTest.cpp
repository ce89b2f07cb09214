/*
 * Checks how TextField measures, wraps, aligns, scales and draws text, first with a small bitmap
 * font whose metrics give exact expected numbers, then with system fonts, where only ranges and
 * relations are tested. Layout results are read through textBounds and the box size, while drawing
 * is checked by rendering a frame without a window and looking at its pixels. The fixture
 * registers the bitmap font in the shared FontRegistry before each of its tests and clears the
 * registry afterwards. A separate group at the end covers UTF-8 decoding and encoding.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/display/Sprite.h"
#include "engine/render/TextureRegistry.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/TextField.h"
#include "engine/text/Utf8.h"

using namespace engine;
using rendertest::pixelIs;

namespace {

// TinyFont at size 10: glyphs advance 6 ("W" 8, "i" 2), the blank 3, lines are 12 high,
// and "AV" / "VA" kern by -2.
class TextFieldTest : public rendertest::HeadlessScene {
protected:
  // The scene is set up before the font is registered, and TearDown goes the opposite way. The
  // registry is global, so clearing it keeps fonts from leaking into the next test.
  void SetUp() override {
    HeadlessScene::SetUp();
    FontRegistry::registerFont(BitmapFont::fromFile(rendertest::dataPath("font/tiny_font.fnt")));
  }
  void TearDown() override {
    FontRegistry::clear();
    HeadlessScene::TearDown();
  }
  static std::shared_ptr<TextField> field(int w, int h, const std::string& text, double size = 10) {
    return std::make_shared<TextField>(w, h, text, "TinyFont", size, 0xFFFFFF);
  }
  // Renders a complete frame on black and reads it back only after endFrame. Black makes partly
  // transparent text show up as a darker colour.
  Bitmap draw(DisplayObject& root) {
    painter->beginFrame(0x000000);
    root.renderWithState(*painter);
    painter->endFrame();
    return frame();
  }
};

void expectRect(const Rectangle& r, double x, double y, double w, double h, const std::string& what = {}) {
  EXPECT_NEAR(r.x, x, 1e-9) << what;
  EXPECT_NEAR(r.y, y, 1e-9) << what;
  EXPECT_NEAR(r.width, w, 1e-9) << what;
  EXPECT_NEAR(r.height, h, 1e-9) << what;
}

TEST_F(TextFieldTest, SizeTableOfKnownTexts) {
  struct Row {
    std::string text;
    double size;
    bool kerning;
    double width, height;
  };
  // Widths add up advances and kerning: "AV" is 6 + 6 - 2 = 10, or 12 without kerning, and "A B"
  // is 6 + 3 + 6 = 15. A trailing blank adds no width, but a trailing newline adds a line, so
  // "A\n" is 24 high. Other sizes scale in proportion to size 10.
  const Row rows[] = {
      {"A", 10, true, 6, 12},    {"AB", 10, true, 12, 12},     {"AV", 10, true, 10, 12},
      {"AV", 10, false, 12, 12}, {"A B", 10, true, 15, 12},    {"A B ", 10, true, 15, 12},
      {"Wi", 10, true, 10, 12},  {"A\nBBB", 10, true, 18, 24}, {"A\n", 10, true, 6, 24},
      {"AB", 20, true, 24, 24},  {"AB", 5, true, 6, 6},        {"", 10, true, 0, 0},
      {"A~B", 10, true, 12, 12},  // a glyph the font lacks takes no room
  };
  for (const Row& r : rows) {
    // The box starts at zero and grows to the text, so the field's own width and height must match
    // the measured ones.
    auto tf = field(0, 0, r.text, r.size);
    tf->setAutoSize("bothDirections");
    tf->setKerning(r.kerning);
    std::string what = "'" + r.text + "' at " + std::to_string(r.size);
    EXPECT_TRUE(tf->usesBitmapFont());
    expectRect(tf->textBounds(), 0, 0, r.width, r.height, what);
    EXPECT_DOUBLE_EQ(tf->width(), r.width) << what;
    EXPECT_DOUBLE_EQ(tf->height(), r.height) << what;
  }
}

TEST_F(TextFieldTest, WordWrapBreaksAtBlanksAndInsideOverlongWords) {
  auto tf = field(30, 100, "AAA BBB CCC");
  tf->setHAlign("left");
  tf->setVAlign("top");
  expectRect(tf->textBounds(), 0, 0, 18, 36);  // three lines: "AAA BBB" is 39 wide

  tf->setText("AAAA BB");  // 24 + 3 + 12 = 39: the second word moves down
  expectRect(tf->textBounds(), 0, 0, 24, 24);

  // Five letters are exactly 30 wide, so a line that just fills the box still fits. The other
  // three go to a second line, giving 24 of height.
  tf->setText("AAAAAAAA");  // 48 wide in a 30 box: five letters fit a line
  expectRect(tf->textBounds(), 0, 0, 30, 24);

  // Without wrapping the line stays whole and runs past the box, 48 against 30.
  tf->setWordWrap(false);
  expectRect(tf->textBounds(), 0, 0, 48, 12);
}

TEST_F(TextFieldTest, AlignsEachLineInTheBox) {
  struct Case {
    const char* h;
    const char* v;
    double x, y;
  };
  // "AB" is 12 by 12, leaving 88 across and 38 down. Centring takes half of each, 44 and 19.
  const Case cases[] = {{"left", "top", 0, 0},
                        {"center", "center", 44, 19},
                        {"right", "bottom", 88, 38},
                        {"left", "bottom", 0, 38},
                        {"right", "top", 88, 0}};
  for (const Case& c : cases) {
    auto tf = field(100, 50, "AB");
    tf->setHAlign(c.h);
    tf->setVAlign(c.v);
    expectRect(tf->textBounds(), c.x, c.y, 12, 12, std::string(c.h) + "/" + c.v);
  }
  auto lines = field(100, 50, "A\nBBB");
  EXPECT_EQ(lines->hAlign(), "center");
  EXPECT_EQ(lines->vAlign(), "center");
  // The longest line sets the width: (100 - 18) / 2 = 41, and two lines give (50 - 24) / 2 = 13.
  expectRect(lines->textBounds(), 41, 13, 18, 24);

  // Unknown mode names are refused with an exception and not mapped to a default.
  EXPECT_THROW(lines->setHAlign("middle"), std::invalid_argument);
  EXPECT_THROW(lines->setAutoSize("both"), std::invalid_argument);
}

TEST_F(TextFieldTest, FourAutoSizeModes) {
  const std::string text = "AAA BBB CCC";  // 6 words wide: 39 + 3 + 18 = 60
  struct Case {
    const char* mode;
    double boxW, boxH;
  };
  const Case cases[] = {
      {"none", 30, 50},            // box unchanged, text wraps into three lines
      {"horizontal", 60, 50},      // one line, the box follows its width
      {"vertical", 30, 36},        // wraps to the width, the box follows the height
      {"bothDirections", 60, 12},  // one line, the box is the text
  };
  for (const Case& c : cases) {
    auto tf = field(30, 50, text);
    tf->setAutoSize(c.mode);
    EXPECT_EQ(tf->autoSize(), c.mode);
    EXPECT_DOUBLE_EQ(tf->boxWidth(), c.boxW) << c.mode;
    EXPECT_DOUBLE_EQ(tf->boxHeight(), c.boxH) << c.mode;
    // The field's bounds are its box and not its text. In mode "none" the text takes 18 by 36, yet
    // the bounds stay 30 by 50.
    expectRect(tf->getBounds(tf.get()), 0, 0, c.boxW, c.boxH, c.mode);
  }
}

TEST_F(TextFieldTest, AutoScaleShrinksUntilTheTextFits) {
  auto tf = field(30, 12, "AAAAAAAAAA");  // 60 wide at 10: fits one 30-wide line only at 5
  tf->setAutoScale(true);
  EXPECT_DOUBLE_EQ(tf->drawnFontSize(), 5);
  EXPECT_DOUBLE_EQ(tf->fontSize(), 10);
  // At size 5 the line is 6 high and sits centred in the 12 high box, hence y = 3. The requested
  // size stays at 10, and only the drawn size shrinks.
  expectRect(tf->textBounds(), 0, 3, 30, 6);

  tf->setText("AAA AAA");  // wraps into two lines that need 24 of height
  tf->setHeight(24);
  EXPECT_DOUBLE_EQ(tf->drawnFontSize(), 10);
  // Sizes go down in whole steps: 9 would need 21.6 of height, so 8 is the first that fits,
  // although about 8.3 would fit too. At 8 the text is still 31.2 wide and keeps its two lines.
  tf->setHeight(20);  // two lines at 8 are 19.2 high
  EXPECT_DOUBLE_EQ(tf->drawnFontSize(), 8);

  tf->setAutoScale(false);
  EXPECT_DOUBLE_EQ(tf->drawnFontSize(), 10);
  tf->setAutoScale(true);
  tf->setAutoSize("bothDirections");  // a box that follows the text never shrinks it
  EXPECT_DOUBLE_EQ(tf->drawnFontSize(), 10);
}

TEST_F(TextFieldTest, LeadingAndBoxSizeAndBounds) {
  auto tf = field(100, 60, "A\nB");
  tf->setVAlign("top");
  tf->setLeading(4);
  // Leading is added between lines only: 12 + 4 + 12 = 28. The default centring puts the 6 wide
  // letters at (100 - 6) / 2 = 47.
  expectRect(tf->textBounds(), 47, 0, 6, 28);

  Sprite parent;
  parent.addChild(tf);
  tf->setPosition(10, 20);
  tf->setScale(2);
  expectRect(tf->bounds(), 10, 20, 200, 120);
  // The width is given in the parent's units, so at scale 2 a width of 100 means a box of 50.
  tf->setWidth(100);  // the box changes, the scale stays
  EXPECT_DOUBLE_EQ(tf->scaleX(), 2);
  EXPECT_DOUBLE_EQ(tf->boxWidth(), 50);
  EXPECT_DOUBLE_EQ(tf->width(), 100);
}

TEST_F(TextFieldTest, ConstructorTakesWholeNumbersAndDefaults) {
  TextField tf(100, 20, "x");
  EXPECT_EQ(tf.fontName(), "Verdana");
  EXPECT_DOUBLE_EQ(tf.fontSize(), 12);
  EXPECT_EQ(tf.color(), 0u);
  EXPECT_FALSE(tf.bold());
  EXPECT_EQ(tf.autoSize(), "none");
  EXPECT_TRUE(tf.kerning());
  EXPECT_FALSE(tf.autoScale());
  EXPECT_FALSE(tf.batchable());
  EXPECT_DOUBLE_EQ(tf.boxWidth(), 100);
}

TEST_F(TextFieldTest, BitmapTextDrawsTintedGlyphsInOneBatch) {
  Sprite root;
  auto first = root.addChild(field(40, 12, "AB"));
  first->setColor(0xFF0000);
  first->setHAlign("left");
  first->setVAlign("top");
  auto second = root.addChild(field(40, 12, "W"));
  second->setColor(0x00FF00);
  second->setHAlign("left");
  second->setVAlign("top");
  second->setPosition(0, 20);
  Bitmap f = draw(root);
  // Two fields with different colours must share one draw call, so a change of tint may not break
  // the batch.
  EXPECT_EQ(painter->drawCallCount(), 1);
  // "A" covers x 0..4 and y 2..8, "B" starts at 6.
  EXPECT_TRUE(pixelIs(f, 2, 4, 0xFF0000FF));
  // x = 5 is the gap between the two letters and y = 1 lies above them, so both stay background.
  // The "W" is probed at y = 24 because its field starts at 20.
  EXPECT_TRUE(pixelIs(f, 5, 4, 0x000000FF));
  EXPECT_TRUE(pixelIs(f, 7, 4, 0xFF0000FF));
  EXPECT_TRUE(pixelIs(f, 2, 1, 0x000000FF));
  EXPECT_TRUE(pixelIs(f, 6, 24, 0x00FF00FF));

  first->setColor(0x0000FF);
  first->setAlpha(0.5);
  f = draw(root);
  // Blue at half alpha over black gives 0x80 in the blue channel, while the frame itself stays
  // opaque.
  EXPECT_TRUE(pixelIs(f, 2, 4, 0x000080FF));
}

TEST_F(TextFieldTest, FontRegisteredLaterIsPickedUp) {
  TextField tf(100, 20, "AB", "Later", 10);
  tf.setAutoSize("bothDirections");
  EXPECT_FALSE(tf.usesBitmapFont());
  // No setter is called on the field after this, so it has to notice the registry change by
  // itself, measure anew with the bitmap font, and go back once the name is removed.
  FontRegistry::registerFont(FontRegistry::get("TinyFont"), "Later");
  EXPECT_TRUE(tf.usesBitmapFont());
  EXPECT_DOUBLE_EQ(tf.boxWidth(), 12);
  FontRegistry::unregisterFont("Later");
  EXPECT_FALSE(tf.usesBitmapFont());
}

TEST_F(TextFieldTest, SystemFontRendersIntoATexture) {
  auto regular = std::make_shared<TextField>(200, 40, "Hello World", "Verdana", 20, 0xFFFFFF);
  regular->setAutoSize("bothDirections");
  EXPECT_FALSE(regular->usesBitmapFont());
  // The face that gets used depends on the machine, so the size is checked against a range.
  Rectangle r = regular->textBounds();
  EXPECT_GT(r.width, 80);
  EXPECT_LT(r.width, 160);
  EXPECT_GT(r.height, 18);

  auto bold = std::make_shared<TextField>(200, 40, "Hello World", "Verdana", 20, 0xFFFFFF, true);
  bold->setAutoSize("bothDirections");
  EXPECT_GT(bold->textBounds().width, r.width);
  auto unknown = std::make_shared<TextField>(200, 40, "Hello World", "No Such Face", 20, 0xFFFFFF);
  unknown->setAutoSize("bothDirections");
  // An unknown face is no error: it measures exactly as the Verdana request did.
  EXPECT_DOUBLE_EQ(unknown->textBounds().width, r.width);

  Sprite root;
  root.addChild(regular);
  Bitmap f = draw(root);
  // Pixels hold red in the top byte, so the shift reads red, which is enough to count white text
  // on black.
  int lit = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) lit += (f.pixel(x, y) >> 24) > 128;
  EXPECT_GT(lit, 50);

  // A new colour tints the same texture; a new text makes a new one.
  std::size_t textures = TextureRegistry::liveCount();
  regular->setColor(0xFF0000);
  f = draw(root);
  EXPECT_EQ(TextureRegistry::liveCount(), textures);
  bool red = false;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) red = red || pixelIs(f, x, y, 0xFF0000FF, 10);
  EXPECT_TRUE(red);
  // Empty text needs no texture and the old one is released, so the live count drops by one.
  regular->setText("");
  f = draw(root);
  EXPECT_EQ(TextureRegistry::liveCount(), textures - 1);
}

TEST_F(TextFieldTest, SystemFontKeepsTheBlanksOfALine) {
  Sprite root;
  auto tf = root.addChild(std::make_shared<TextField>(0, 0, "W      W", "Verdana", 20, 0xFFFFFF));
  tf->setAutoSize("bothDirections");
  Bitmap f = draw(root);
  // These start values mean nothing lit has been found. If the frame stays dark, right remains
  // below left and the assertion after the loop stops the test.
  int left = f.width, right = -1;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if ((f.pixel(x, y) >> 24) > 128) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GE(right, left);
  EXPECT_GT(right - left + 1, 0.75 * tf->textBounds().width);  // about half without the blanks
}

TEST_F(TextFieldTest, SystemFontAutoScale) {
  TextField tf(60, 20, "A rather long line of text", "Verdana", 20, 0);
  tf.setAutoScale(true);
  // The resulting size depends on the installed face, so only the limits are checked: smaller than
  // requested, at least 1, and no higher than the box.
  EXPECT_LT(tf.drawnFontSize(), 20);
  EXPECT_GE(tf.drawnFontSize(), 1);
  EXPECT_LE(tf.textBounds().height, 20.0);
}

}  // namespace

namespace {

TEST(TextUtf8, DecodesAndMarksBrokenBytes) {
  struct Case {
    std::string bytes;
    std::u32string code;
  };
  // Each byte of a broken sequence gives its own U+FFFD, so a cut-off pair yields two and an
  // encoded surrogate three, and decoding resumes right after. The 0xFF literal is split because a
  // following A would be read as another hex digit of the escape.
  const Case cases[] = {
      {"A\xC3\xA9", U"A\u00E9"},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20AC\U0001F600"},
      {"\xFF"
       "A",
       U"\uFFFDA"},
      {"\xE2\x82", U"\uFFFD\uFFFD"},            // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.code);
  // Covers the encoded lengths of one, two, three and four bytes in a single string.
  EXPECT_EQ(encodeUtf8(U"A\u00E9\u20AC\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace
