#include <gtest/gtest.h>

#include <memory>

#include "RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/files/DisplayCapture.h"
#include "engine/files/PngDecoder.h"
#include "engine/files/PngEncoder.h"
#include "engine/render/BitmapFilters.h"
#include "engine/render/Texture.h"

using namespace engine;
using rendertest::pixelIs;

namespace {

TEST(DisplayCapture, DrawsASubtreeOffScreenBesideTheScreenBackEnd) {
  HeadlessBackend screen(32, 32);
  auto texture = Texture::fromBitmap(Bitmap(4, 4, 0x00FFFFFF), 1.0, &screen);
  Sprite picture;
  picture.setPosition(500, 500);  // its own position is not part of the capture
  picture.addChild(std::make_shared<Quad>(10, 10, 0xFF0000))->setPosition(2, 2);
  picture.addChild(std::make_shared<Image>(texture))->setPosition(6, 6);

  Matrix placement;
  placement.translate(1, 0);
  Bitmap shot = DisplayCapture::draw(picture, 16, 16, placement);
  EXPECT_EQ(shot.width, 16);
  EXPECT_TRUE(pixelIs(shot, 0, 0, 0x00000000, 0));  // transparent where nothing is
  EXPECT_TRUE(pixelIs(shot, 3, 2, 0xFF0000FF, 0));
  EXPECT_TRUE(pixelIs(shot, 8, 7, 0x00FFFFFF, 0));
  // The off-screen back end is gone; the texture lives on with its screen handle.
  EXPECT_EQ(screen.textureCount(), 1u);
  EXPECT_NE(texture->handle(), 0u);

  rendertest::TempDir dir;
  std::string path = dir.file("shots/share.png");
  PngEncoder::writeFile(shot, path);
  EXPECT_EQ(PngDecoder::decodeFile(path), shot);
}

TEST(BitmapFilters, BlurSpreadsEvenlyWithoutDarkFringes) {
  Bitmap b(21, 21);
  b.setPixel(10, 10, 0xFFFFFFFF);
  BitmapFilters::blur(b, 1, 3);
  auto alpha = [&](int x, int y) { return static_cast<int>(b.pixel(x, y) & 0xFF); };
  EXPECT_GT(alpha(10, 10), alpha(11, 10));
  EXPECT_EQ(alpha(9, 10), alpha(11, 10));
  EXPECT_EQ(alpha(10, 8), alpha(8, 10));
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(b.pixel(12, 10) >> 8, 0xFFFFFFu);  // still white where it reaches
  long total = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) total += alpha(x, y);
  EXPECT_NEAR(total, 255, 40);
}

TEST(BitmapFilters, GlowAddsAHaloAroundThePicture) {
  Bitmap b(4, 4, 0xFFFFFFFF);
  Bitmap g = BitmapFilters::glow(b, 0xFFCA36, 4, 2.0);
  EXPECT_EQ(g.width, 12);
  EXPECT_TRUE(pixelIs(g, 5, 5, 0xFFFFFFFF, 0));  // the picture itself, unchanged
  std::uint32_t halo = g.pixel(2, 5);
  EXPECT_EQ(halo >> 8, 0xFFCA36u);
  EXPECT_GT(halo & 0xFF, 0u);
  EXPECT_EQ(g.pixel(0, 0) & 0xFF, 0u);
}

}  // namespace
