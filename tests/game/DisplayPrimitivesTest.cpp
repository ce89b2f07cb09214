/*
 * Checks the numbers behind text sizes, box sizes, pivots and placement without starting an
 * engine. Textures are plain white bitmaps made in memory, and the stage size is static state that
 * a small guard sets and puts back. Scaled font sizes, centred pivots and placed positions come
 * out whole with halves going up, while box sizes are cut.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Bitmap.h"
#include "engine/render/RootTexture.h"
#include "game/Quorrin.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/main/Assets.h"
#include "game/text/TextField.h"

using namespace quorrin;

namespace {
std::shared_ptr<engine::Texture> texture(int w, int h) {
  return std::make_shared<engine::RootTexture>(std::make_shared<engine::Bitmap>(w, h, 0xffffffff), 1.0, nullptr);
}
// Puts the static stage size back to 720 x 480 when it leaves scope, so one case's width can't
// leak into the next test.
struct ScreenScale {
  explicit ScreenScale(int width) { Quorrin::setStageSize(width, width * 2 / 3); }
  ~ScreenScale() { Quorrin::setStageSize(720, 480); }
};
}  // namespace

TEST(TextFieldSizes, FontTypesSetTheirOwnSizesAndEverySizeScales) {
  struct Case {
    int screenWidth;
    const char* type;
    double requested;
    double expected;
  };
  // The scale is the width over 720, so 1080 gives 1.5. The first five rows ignore the requested
  // size; the last three scale it, as in 20 x 1.5 = 30.
  const Case cases[] = {
      {1080, TextField::BITMAP_TITLE_FONT, 26, 32},  // 21 x 1.5 = 31.5, rounded up
      {1920, TextField::BITMAP_TITLE_FONT, 12, 56},
      {1920, TextField::BITMAP_SUCCESS_FONT, 12, 101},
      {1920, TextField::BITMAP_NUMBER_FONT, 12, 72},
      {1920, TextField::BITMAP_LEVELUP_FONT, 12, 171},
      {1080, TextField::BITMAP_NUMBER_FONT_RESIZED, 20, 30},
      {1080, "", 20, 30},
      {720, "SOMETHING_ELSE", 13, 13},
  };
  for (const Case& c : cases) {
    ScreenScale scale(c.screenWidth);
    EXPECT_DOUBLE_EQ(TextField::scaledSize(c.type, "Verdana", c.requested), c.expected) << c.type << " @" << c.screenWidth;
  }
  Assets::atlasPostfix = "2x";
  EXPECT_EQ(TextField::fontFor(TextField::BITMAP_TITLE_FONT, "Verdana", 12).name, "Goudy Mediaeval Title2x");
  EXPECT_EQ(TextField::fontFor("", "Verdana", 12).name, "Verdana");
  Assets::atlasPostfix = "1x";
}

TEST(TextFieldSizes, FractionalBoxSizesAreCut) {
  TextField field(100.9, 20.7, "x");
  EXPECT_DOUBLE_EQ(field.boxWidth(), 100);
  EXPECT_DOUBLE_EQ(field.boxHeight(), 20);
}

TEST(Alignment, CentredAxesRoundTheirPivot) {
  Image image(texture(101, 40));
  image.align();
  EXPECT_DOUBLE_EQ(image.pivotX(), 51);  // 50.5 rounded up
  EXPECT_DOUBLE_EQ(image.pivotY(), 20);
  Image tall(texture(101, 41));
  tall.align("left", "center");
  EXPECT_DOUBLE_EQ(tall.pivotX(), 0);
  EXPECT_DOUBLE_EQ(tall.pivotY(), 21);
  tall.align("right", "bottom");
  EXPECT_DOUBLE_EQ(tall.pivotX(), 101);
  EXPECT_DOUBLE_EQ(tall.pivotY(), 41);
  // A half goes towards positive infinity, so -2.5 becomes -2, not -3.
  tall.place(10.5, -2.5);
  EXPECT_DOUBLE_EQ(tall.x(), 11);
  EXPECT_DOUBLE_EQ(tall.y(), -2);
}

TEST(Alignment, GetPointIsOneObjectHoldingTheLatestPosition) {
  Sprite sprite;
  sprite.place(3, 4);
  engine::Point& first = sprite.getPoint();
  sprite.place(7, 8);
  engine::Point& second = sprite.getPoint();
  EXPECT_EQ(&first, &second);
  EXPECT_DOUBLE_EQ(first.x, 7);
  EXPECT_DOUBLE_EQ(first.y, 8);
}
