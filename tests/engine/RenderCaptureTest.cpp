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
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/RootTexture.h"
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

// A screen back end that copies the pixels it is given, as a GPU's does: a picture from a file then lets
// go of its own and reads them again for a capture.
class CopyingBackend final : public RenderBackend {
public:
  std::string driverName() const override { return "copying"; }
  int width() const override { return 32; }
  int height() const override { return 32; }
  TextureHandle createTexture(const Bitmap&) override { return ++made_; }
  void destroyTexture(TextureHandle) override {}
  void beginFrame(std::uint32_t, double) override {}
  void drawTriangles(TextureHandle, BlendMode, const Rectangle*, bool, const ScreenVertex*, std::size_t,
                     const int*, std::size_t) override {}
  void endFrame() override {}
  bool readPixels(Bitmap&) override { return false; }

private:
  TextureHandle made_ = 0;
};

TEST(DisplayCapture, APictureReadAgainFromItsFileKeepsItsColours) {
  rendertest::TempDir dir;
  const std::string path = dir.file("half.png");
  Bitmap half(4, 4, 0xFF800080);  // half-transparent orange: premultiplied twice it would darken
  half.setPixel(0, 0, 0x20C0FFFF);
  PngEncoder::writeFile(half, path);
  CopyingBackend screen;
  auto texture = Texture::fromFile(path, 1.0, &screen);
  ASSERT_FALSE(dynamic_cast<const RootTexture*>(texture.get())->holdsPixels());

  for (int shot = 0; shot < 2; ++shot) {
    Image picture(texture);
    Bitmap out = DisplayCapture::draw(picture, 4, 4);
    EXPECT_TRUE(pixelIs(out, 0, 0, 0x20C0FFFF, 0)) << shot;
    EXPECT_TRUE(pixelIs(out, 2, 2, 0xFF800080, 2)) << shot;
  }

  // Drawn on another back end and gone before that frame is read, it still shows in it.
  HeadlessBackend other(4, 4);
  {
    Painter painter(other);
    Image last(texture);
    texture.reset();
    painter.beginFrame(0, 0);
    last.render(painter);
    painter.endFrame();
  }
  Bitmap late;
  ASSERT_TRUE(other.readPixels(late));
  EXPECT_TRUE(pixelIs(late, 2, 2, 0xFF800080, 2));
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
