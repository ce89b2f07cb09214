/*
 * Draws small scenes with the software back end and checks single pixels of the frame read back,
 * written as 0xRRGGBBAA. Most tests build a display tree, pass it to draw() and compare at edges
 * and centres where a rounding or coverage mistake would show first; sampling is tested by giving
 * quads straight to the painter. The last tests cover when pixels are produced: frames may be
 * rasterised only when read, yet must look as they did when they ended.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

using namespace engine;
using rendertest::pixelIs;

namespace {

class HeadlessRenderTest : public rendertest::HeadlessScene {
protected:
  // Opens and closes one painter frame around the tree, then returns a copy of the finished
  // pixels, so a later draw does not alter an earlier result.
  Bitmap draw(DisplayObject& root, std::uint32_t clear = 0x000000, double clearAlpha = 1.0) {
    painter->beginFrame(clear, clearAlpha);
    root.renderWithState(*painter);
    painter->endFrame();
    return frame();
  }
  std::shared_ptr<Quad> quad(double x, double y, double w, double h, std::uint32_t color,
                             double alpha = 1.0) {
    auto q = std::make_shared<Quad>(w, h, color);
    q->setPosition(x, y);
    q->setAlpha(alpha);
    return q;
  }
};

TEST_F(HeadlessRenderTest, QuadsCoverExactlyTheirPixels) {
  Sprite root;
  root.addChild(quad(10, 10, 20, 20, 0xFF0000));
  Bitmap f = draw(root);
  EXPECT_TRUE(pixelIs(f, 10, 10, 0xFF0000FF, 0));
  EXPECT_TRUE(pixelIs(f, 29, 29, 0xFF0000FF, 0));
  EXPECT_TRUE(pixelIs(f, 9, 10, 0x000000FF, 0));
  EXPECT_TRUE(pixelIs(f, 30, 29, 0x000000FF, 0));
  EXPECT_TRUE(pixelIs(f, 29, 30, 0x000000FF, 0));
}

TEST_F(HeadlessRenderTest, TranslucentQuadBlendsEveryPixelOnce) {
  // The two triangles of a quad share a diagonal: no pixel on it may be blended twice.
  Sprite root;
  // White at half alpha over black gives 0x80; a pixel blended twice would reach about 0xC0.
  root.addChild(quad(3, 5, 17, 13, 0xFFFFFF, 0.5));
  Bitmap f = draw(root);
  for (int y = 5; y < 18; ++y)
    for (int x = 3; x < 20; ++x) ASSERT_TRUE(pixelIs(f, x, y, 0x808080FF, 1));
}

TEST_F(HeadlessRenderTest, BlendModesOverAnOpaqueBackground) {
  struct Case {
    const char* what;
    std::uint32_t background;
    std::uint32_t color;
    double alpha;
    BlendMode mode;
    std::uint32_t expected;
  };
  // Worked per channel: normal leaves 255 * 0.5 = 0x7F of the white in green and blue, multiply
  // gives 200 * 128 / 255 = 100 (0x64), and screen gives 128 + 128 - 64 = 192 (0xC0). Erase takes
  // away the target's alpha as well as its colour, and none writes the source's own alpha, 0x80,
  // over the opaque background.
  const Case cases[] = {
      {"normal, half alpha", 0xFFFFFF, 0xFF0000, 0.5, BlendMode::Normal, 0xFF7F7FFF},
      {"add", 0x640000, 0x643200, 1.0, BlendMode::Add, 0xC83200FF},
      {"add, half alpha", 0x000000, 0xC8C8C8, 0.5, BlendMode::Add, 0x646464FF},
      {"add saturates", 0xC80000, 0xC80000, 1.0, BlendMode::Add, 0xFF0000FF},
      {"multiply", 0xC8C8C8, 0x80FF00, 1.0, BlendMode::Multiply, 0x64C800FF},
      {"screen", 0x808080, 0x808080, 1.0, BlendMode::Screen, 0xC0C0C0FF},
      {"erase", 0xFFFFFF, 0x000000, 1.0, BlendMode::Erase, 0x00000000},
      {"none replaces", 0xFFFFFF, 0xFF0000, 0.5, BlendMode::None, 0xFF000080},
  };
  for (const Case& c : cases) {
    Sprite root;
    root.addChild(quad(0, 0, 64, 48, c.background));
    root.addChild(quad(8, 8, 16, 16, c.color, c.alpha))->setBlendMode(c.mode);
    Bitmap f = draw(root);
    EXPECT_TRUE(pixelIs(f, 12, 12, c.expected)) << c.what;
    EXPECT_TRUE(pixelIs(f, 30, 30, (c.background << 8) | 0xFF, 0)) << c.what;
  }
}

TEST_F(HeadlessRenderTest, ClipRectangleLimitsDrawing) {
  Sprite root;
  auto clipped = root.addChild(std::make_shared<Sprite>());
  clipped->setPosition(20, 20);
  // The rectangle is in the sprite's own coordinates, so it covers pixels 20 to 29 of the frame.
  // The child alone would cover 15 to 44 and has to be cut on every side.
  clipped->setClipRect(Rectangle{0, 0, 10, 10});
  clipped->addChild(quad(-5, -5, 30, 30, 0x00FF00));
  Bitmap f = draw(root);
  EXPECT_TRUE(pixelIs(f, 20, 20, 0x00FF00FF, 0));
  EXPECT_TRUE(pixelIs(f, 29, 29, 0x00FF00FF, 0));
  EXPECT_TRUE(pixelIs(f, 19, 25, 0x000000FF, 0));
  EXPECT_TRUE(pixelIs(f, 30, 25, 0x000000FF, 0));
  EXPECT_TRUE(pixelIs(f, 25, 30, 0x000000FF, 0));
}

TEST_F(HeadlessRenderTest, TintAndVertexColours) {
  Sprite root;
  auto white = Texture::empty(8, 8, 1.0, 0xFFFFFFFF);
  auto tinted = root.addChild(std::make_shared<Image>(white));
  tinted->setColor(0x00FF00);
  // Vertices 1 and 3 are the right-hand corners. The width of 21 puts the centre of pixel 30, at
  // 30.5, exactly 10.5 from the left edge, which is halfway and so half red.
  auto gradient = root.addChild(quad(20, 0, 21, 1, 0x000000));
  gradient->setVertexColor(1, 0xFF0000);
  gradient->setVertexColor(3, 0xFF0000);
  auto half = root.addChild(std::make_shared<Image>(white));
  half->setPosition(0, 20);
  half->setColor(0x0000FF);
  half->setAlpha(0.5);
  Bitmap f = draw(root);
  EXPECT_TRUE(pixelIs(f, 4, 4, 0x00FF00FF, 0));
  EXPECT_TRUE(pixelIs(f, 30, 0, 0x800000FF, 3));  // halfway along the red gradient
  EXPECT_TRUE(pixelIs(f, 4, 24, 0x000080FF));
}

TEST_F(HeadlessRenderTest, TrimmedAndRotatedAtlasRegions) {
  auto atlas = TextureAtlas::fromFile(rendertest::dataPath("atlas/tiny_atlas.xml"));
  Sprite root;
  // green_trim: a 4x4 region at (2, 1) inside an 8x6 frame.
  auto trimmed = root.addChild(std::make_shared<Image>(atlas->getTexture("green_trim")));
  // The size is that of the untrimmed frame, while drawing starts at the region's offset: (20 + 2,
  // 20 + 1) is the first green pixel and (25, 24) the last.
  trimmed->setPosition(20, 20);
  EXPECT_DOUBLE_EQ(trimmed->width(), 8);
  EXPECT_DOUBLE_EQ(trimmed->height(), 6);
  // arrow: stored turned clockwise, shown 4x2: white, blue, yellow, yellow / blue, blue, yellow, yellow.
  auto arrow = root.addChild(std::make_shared<Image>(atlas->getTexture("arrow")));
  arrow->setPosition(40, 40);
  EXPECT_DOUBLE_EQ(arrow->width(), 4);
  EXPECT_DOUBLE_EQ(arrow->height(), 2);
  // Scaled up, the upright picture must still read the same way.
  auto bigArrow = root.addChild(std::make_shared<Image>(atlas->getTexture("arrow")));
  bigArrow->setPosition(0, 30);
  bigArrow->setScale(5);  // texel centres land on pixel centres
  Bitmap f = draw(root);

  EXPECT_TRUE(pixelIs(f, 21, 21, 0x000000FF, 0));
  EXPECT_TRUE(pixelIs(f, 22, 21, 0x00FF00FF));
  EXPECT_TRUE(pixelIs(f, 25, 24, 0x00FF00FF));
  EXPECT_TRUE(pixelIs(f, 26, 24, 0x000000FF, 0));
  EXPECT_TRUE(pixelIs(f, 25, 25, 0x000000FF, 0));

  EXPECT_TRUE(pixelIs(f, 40, 40, 0xFFFFFFFF));
  EXPECT_TRUE(pixelIs(f, 41, 40, 0x0000FFFF));
  EXPECT_TRUE(pixelIs(f, 42, 40, 0xFFFF00FF));
  EXPECT_TRUE(pixelIs(f, 43, 41, 0xFFFF00FF));
  EXPECT_TRUE(pixelIs(f, 40, 41, 0x0000FFFF));
  EXPECT_TRUE(pixelIs(f, 44, 40, 0x000000FF, 0));

  // Each texel is now a block of 5 by 5 pixels, and these are block centres: x = 2, 7, 12 and 17
  // for the four columns, y = 32 and 37 for the two rows.
  EXPECT_TRUE(pixelIs(f, 2, 32, 0xFFFFFFFF, 4));
  EXPECT_TRUE(pixelIs(f, 7, 32, 0x0000FFFF, 4));
  EXPECT_TRUE(pixelIs(f, 12, 32, 0xFFFF00FF, 4));
  EXPECT_TRUE(pixelIs(f, 2, 37, 0x0000FFFF, 4));
  EXPECT_TRUE(pixelIs(f, 17, 37, 0xFFFF00FF, 4));
}

TEST_F(HeadlessRenderTest, NearestAndBilinearSampling) {
  Bitmap two(2, 1);
  two.setPixel(0, 0, 0x000000FF);
  two.setPixel(1, 0, 0xFFFFFFFF);
  auto texture = Texture::fromBitmap(two);
  // Corners run top left, top right, bottom left, bottom right. Two texels are stretched over 8
  // pixels, so each covers 4.
  Vertex q[4];
  q[1].x = q[3].x = 8;
  q[2].y = q[3].y = 4;
  texture->setQuadUVs(q);
  Vertex lower[4];
  for (int i = 0; i < 4; ++i) lower[i] = q[i], lower[i].y += 10;

  painter->beginFrame(0x000000);
  painter->drawQuad(texture.get(), q, false);
  painter->drawQuad(texture.get(), lower, true);
  painter->endFrame();
  // Both quads share a texture, but a change of smoothing cannot go into the same batch.
  EXPECT_EQ(painter->drawCallCount(), 2);
  Bitmap f = frame();
  EXPECT_TRUE(pixelIs(f, 3, 1, 0x000000FF, 0));
  EXPECT_TRUE(pixelIs(f, 4, 1, 0xFFFFFFFF, 0));
  // Bilinear: clamped at the ends, a ramp in between.
  EXPECT_TRUE(pixelIs(f, 0, 11, 0x000000FF, 0));
  EXPECT_TRUE(pixelIs(f, 7, 11, 0xFFFFFFFF, 0));
  // The centre of pixel 3 falls at 3.5 / 4 = 0.875 texels, 0.375 of the way from the black texel's
  // centre to the white one's, so about 96. The wide bounds only rule out a hard step; the last
  // check asks that the ramp rises.
  int mid = static_cast<int>(f.pixel(3, 11) >> 24);
  EXPECT_GT(mid, 40);
  EXPECT_LT(mid, 215);
  EXPECT_LT(f.pixel(3, 11) >> 24, f.pixel(4, 11) >> 24);
}

TEST_F(HeadlessRenderTest, RotatedQuadCoversItsTurnedShape) {
  Sprite root;
  auto diamond = root.addChild(quad(32, 24, 20, 20, 0xFFFFFF));
  // With the pivot in the middle, position (32, 24) is the square's centre and stays put as it
  // turns.
  diamond->setPivotX(10);
  diamond->setPivotY(10);
  diamond->setRotation(std::numbers::pi / 4);
  Bitmap f = draw(root);
  EXPECT_TRUE(pixelIs(f, 32, 24, 0xFFFFFFFF, 0));
  EXPECT_TRUE(pixelIs(f, 32, 11, 0xFFFFFFFF, 0));  // the top corner reaches 14.1 up
  // This pixel's centre lies 7.5 from the middle on both axes. The upright square reached 10 each
  // way, but the diamond ends where the two distances add up to 14.1, and 15 is beyond that.
  EXPECT_TRUE(pixelIs(f, 24, 16, 0x000000FF, 0));  // where the square's corner was
  EXPECT_TRUE(pixelIs(f, 41, 33, 0x000000FF, 0));
}

TEST_F(HeadlessRenderTest, FramesAreReadOnDemandAndKeepTheirTextures) {
  Bitmap none;
  // No frame has ended yet, so there is nothing to read.
  EXPECT_FALSE(backend->readPixels(none));

  auto texture = Texture::empty(4, 4, 1.0, 0xFF00FFFF);
  auto image = std::make_shared<Image>(texture);
  Sprite root;
  root.addChild(image);
  painter->beginFrame(0x000000);
  root.renderWithState(*painter);
  painter->endFrame();
  // Freed after the frame, before anyone looked at it.
  root.removeChildren();
  image.reset();
  texture.reset();
  // The texture no longer counts as alive, yet the finished frame has not been read. Its pixels
  // must be kept for that frame, or the read below would lose the image.
  EXPECT_EQ(backend->textureCount(), 0u);
  Bitmap f = frame();
  EXPECT_TRUE(pixelIs(f, 1, 1, 0xFF00FFFF, 0));

  // A frame in progress does not disturb the finished one.
  painter->beginFrame(0xFFFFFF);
  EXPECT_TRUE(pixelIs(frame(), 1, 1, 0xFF00FFFF, 0));
  painter->endFrame();
  EXPECT_TRUE(pixelIs(frame(), 1, 1, 0xFFFFFFFF, 0));
}

// Odd positions, angles and scales make any difference in rounding or in saved drawing state show
// up in the exact comparison. The first bitmap is read before the mode changes, so it really comes
// from the deferred path.
TEST_F(HeadlessRenderTest, EagerAndDeferredRasterisingAgree) {
  auto atlas = TextureAtlas::fromFile(rendertest::dataPath("atlas/tiny_atlas.xml"));
  Sprite root;
  for (int i = 0; i < 40; ++i) {
    auto img = root.addChild(std::make_shared<Image>(atlas->getTexture(i % 2 ? "arrow" : "ghost")));
    img->setPosition(i * 1.37, i * 0.91);
    img->setRotation(i * 0.3);
    img->setScale(1.0 + i * 0.05);
  }
  Bitmap deferred = draw(root, 0x203040);
  backend->setRasterizeEveryFrame(true);
  Bitmap eager = draw(root, 0x203040);
  EXPECT_EQ(deferred, eager);
}

TEST_F(HeadlessRenderTest, TransparentTargetReadsBackStraightAlpha) {
  Sprite root;
  root.addChild(quad(0, 0, 10, 10, 0xFF8000, 0.5));
  Bitmap f = draw(root, 0x000000, 0.0);
  // Colour comes back at full strength beside alpha 0x80; a premultiplied pixel would read about
  // 0x80400080 instead.
  EXPECT_TRUE(pixelIs(f, 5, 5, 0xFF800080));
  EXPECT_TRUE(pixelIs(f, 20, 20, 0x00000000, 0));
}

}  // namespace
