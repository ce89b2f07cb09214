#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Polygon.h"
#include "engine/display/Polyline.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/files/PngEncoder.h"
#include "engine/render/Painter.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RootTexture.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureRegistry.h"

using namespace engine;
using rendertest::pixelIs;

namespace {

// SDL's software renderer on the dummy video driver: the SDL back end, without a display.
class SdlBackendTest : public ::testing::Test {
protected:
  void SetUp() override {
    // SDL picks its video driver during initialisation, so the hint has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    window = SDL_CreateWindow("render test", 0, 0, windowWidth, windowHeight, SDL_WINDOW_HIDDEN);
    if (!window) GTEST_SKIP() << "no SDL window: " << SDL_GetError();
    backend = std::make_unique<SdlRenderBackend>(window, true, false);
    // The pixels are read after the frame has ended, when SDL no longer promises the contents of
    // the back buffer.
    backend->setKeepFrames(true);
  }
  void TearDown() override {
    // The back end draws into the window, so it goes first. This also runs after a skipped SetUp,
    // when either may still be null.
    backend.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Bitmap draw(DisplayObject& root) {
    // A painter for each call, so no state passes from one frame to the next; the back end and its
    // textures do persist.
    Painter painter(*backend);
    painter.beginFrame(0x000000);
    root.renderWithState(painter);
    painter.endFrame();
    Bitmap out;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(backend->readPixels(out));
    return out;
  }

  // Fields rather than constants, so that a derived fixture can change them before the window is
  // created.
  int windowWidth = 64, windowHeight = 48;
  SDL_Window* window = nullptr;
  std::unique_ptr<SdlRenderBackend> backend;
};

// A window as large as the game's, for pictures that overhang it.
class SdlBackendLargeTest : public SdlBackendTest {
protected:
  void SetUp() override {
    windowWidth = 1280;
    windowHeight = 720;
    // Comes after the sizes, which it uses to create the window. A skip in the base returns only
    // from the base, so code added below this call would still run, possibly without a window.
    SdlBackendTest::SetUp();
  }
};

TEST_F(SdlBackendTest, SoftwareDriverIsNamedSo) {
  EXPECT_NE(backend->driverName().find("software"), std::string::npos) << backend->driverName();
  EXPECT_EQ(backend->width(), 64);
  EXPECT_EQ(backend->height(), 48);
}

TEST_F(SdlBackendTest, DrawsTexturedAndPlainTrianglesWithClipAndBlend) {
  auto texture = Texture::fromBitmap(Bitmap(8, 8, 0xFFFFFFFF), 1.0, backend.get());
  Sprite root;
  auto tinted = root.addChild(std::make_shared<Image>(texture));
  tinted->setPosition(4, 4);
  // The tint multiplies the white texels, so the picture comes out pure green.
  tinted->setColor(0x00FF00);
  auto plain = root.addChild(std::make_shared<Quad>(10, 10, 0xFF0000));
  plain->setPosition(30, 4);
  auto added = root.addChild(std::make_shared<Quad>(10, 10, 0x0000FF));
  // Overlaps the red quad in x 35..39 only: x 38 shows the sum, x 32 the red alone.
  added->setPosition(35, 4);
  added->setBlendMode(BlendMode::Add);
  auto clipped = root.addChild(std::make_shared<Sprite>());
  clipped->setClipRect(Rectangle{0, 30, 5, 5});
  // The quad covers x 0..19 and y 25..44, so pixel (7, 32) lies inside it and is black only
  // because the clip ends at x 5.
  clipped->addChild(std::make_shared<Quad>(20, 20, 0xFFFFFF))->setPosition(0, 25);
  auto clippedPicture = root.addChild(std::make_shared<Sprite>());
  clippedPicture->setClipRect(Rectangle{50, 30, 5, 5});
  auto picture = clippedPicture->addChild(std::make_shared<Image>(texture));
  // The picture covers x 48..55 and the clip x 50..54, so pixels 49 and 55 test both cut edges of
  // a textured draw.
  picture->setPosition(48, 28);
  picture->setColor(0x0000FF);

  Bitmap f = draw(root);
  ASSERT_EQ(f.width, 64);
  EXPECT_TRUE(pixelIs(f, 7, 7, 0x00FF00FF, 4));
  EXPECT_TRUE(pixelIs(f, 32, 8, 0xFF0000FF, 4));
  EXPECT_TRUE(pixelIs(f, 38, 8, 0xFF00FFFF, 4));  // red plus blue
  EXPECT_TRUE(pixelIs(f, 2, 32, 0xFFFFFFFF, 4));
  EXPECT_TRUE(pixelIs(f, 7, 32, 0x000000FF, 4));  // outside the clip
  EXPECT_TRUE(pixelIs(f, 52, 32, 0x0000FFFF, 4));
  EXPECT_TRUE(pixelIs(f, 49, 32, 0x000000FF, 4));  // the picture, outside its clip
  EXPECT_TRUE(pixelIs(f, 55, 32, 0x000000FF, 4));
  EXPECT_TRUE(pixelIs(f, 60, 40, 0x000000FF, 0));
}

TEST_F(SdlBackendTest, TexturesSurviveARestore) {
  auto texture = Texture::fromBitmap(Bitmap(8, 8, 0xFF8000FF), 1.0, backend.get());
  TextureHandle before = texture->handle();
  EXPECT_EQ(backend->textureCount(), 1u);
  TextureRegistry::restoreAll(*backend);
  // A new handle with an unchanged count shows that the texture was uploaded again and the old one
  // did not stay behind.
  EXPECT_NE(texture->handle(), before);
  EXPECT_EQ(backend->textureCount(), 1u);
  Sprite root;
  root.addChild(std::make_shared<Image>(texture));
  EXPECT_TRUE(pixelIs(draw(root), 3, 3, 0xFF8000FF, 4));
}

TEST_F(SdlBackendTest, OpaquePicturesAreDrawnWithoutBlending) {
  struct Case {
    const char* name;
    std::uint32_t texel;  // 0 for a plain quad
    float alpha;
    BlendMode mode;
    int unblended;  // draws without blending, the opaque ground included
  };
  // The ground accounts for one unblended draw in every case. The picture adds a second only when
  // its texels, its alpha and its mode all let it replace what lies below. In the last case both
  // quads are untextured and share a batch, so the count stays at 1.
  const Case cases[] = {
      {"opaque picture", 0x336699FF, 1.f, BlendMode::Normal, 2},
      {"translucent picture", 0x33669980, 1.f, BlendMode::Normal, 1},
      {"opaque picture faded", 0x336699FF, 0.5f, BlendMode::Normal, 1},
      {"opaque picture added", 0x336699FF, 1.f, BlendMode::Add, 1},
      {"opaque plain quads in one batch", 0, 1.f, BlendMode::Normal, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprite root;
    root.addChild(std::make_shared<Quad>(64, 48, 0x800000));
    std::shared_ptr<DisplayObject> top;
    if (c.texel != 0)
      top = root.addChild(
          std::make_shared<Image>(Texture::fromBitmap(Bitmap(16, 16, c.texel), 1.0, backend.get())));
    else
      top = root.addChild(std::make_shared<Quad>(16, 16, 0x336699));
    top->setAlpha(c.alpha);
    top->setBlendMode(c.mode);
    Bitmap f = draw(root);
    EXPECT_EQ(backend->unblendedDraws(), c.unblended);
    // The picture itself was drawn without blending here, so its colour must replace the ground
    // unchanged.
    if (c.unblended > 1) {
      EXPECT_TRUE(pixelIs(f, 8, 8, 0x336699FF, 2));
    }
  }
}

// A picture of soft and hard edges: clear around, opaque inside, a half-transparent ring.
Bitmap partPicture() {
  Bitmap b(24, 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 24; ++x) {
      const double dx = (x - 11.5) / 11.5, dy = (y - 15.5) / 15.5, r = dx * dx + dy * dy;
      const std::uint32_t a = r > 1 ? 0 : r > 0.6 ? 140 : 255;
      b.setPixel(x, y, (static_cast<std::uint32_t>(x * 10) << 24) | (static_cast<std::uint32_t>(255 - y * 7) << 16) |
                           (0x60u << 8) | a);
    }
  return b;
}

// Turned, tinted, half-faded quads of a picture, overlapping, some over the screen's edge, one clipped,
// then an opaque picture turned, then added ones (a blast's fire) overlapping till they clamp, over the
// others and clipped: the software renderer's own triangles against the headless
// rasteriser (both sampling the nearest texel) cover the same pixels with the same texels. Colours
// differ by SDL's blending's rounding (a few levels); a texel off would differ by 7 or more.
TEST_F(SdlBackendTest, TurnedPicturesAreTheHeadlessRasterisersPixels) {
  HeadlessBackend headless(windowWidth, windowHeight);
  Bitmap opaque(8, 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) opaque.setPixel(x, y, ((x * 30u) << 24) | ((y * 30u) << 16) | (0x90u << 8) | 0xFF);
  const Bitmap part = partPicture();
  struct Draw {
    double x, y, angle, scale;
    std::uint32_t tint;
    std::uint8_t alpha;
    bool opaque, clipped;
    BlendMode mode = BlendMode::Normal;
  };
  const Draw draws[] = {
      {20, 20, 0.3, 1.0, 0xFFFFFF, 255, false, false}, {28, 24, -0.7, 0.8, 0xFFFFFF, 255, false, false},
      {24, 30, 1.9, 1.2, 0xAAAAAA, 200, false, false}, {60, 10, 0.9, 1.1, 0xFF8888, 255, false, false},
      {2, 44, 2.5, 1.0, 0xFFFFFF, 128, false, true},   {44, 30, 0.45, 2.0, 0xFFFFFF, 255, true, false},
      {26, 26, 0.6, 1.3, 0xFFCC88, 220, false, false, BlendMode::Add},
      {30, 28, -0.4, 1.1, 0xFFFFFF, 255, false, false, BlendMode::Add},
      {32, 24, 1.2, 0.9, 0x88AAFF, 160, false, false, BlendMode::Add},
      {4, 40, 0.8, 1.0, 0xFFFFFF, 255, false, true, BlendMode::Add},
  };
  auto render = [&](RenderBackend& b) {
    const TextureHandle partHandle = b.createTexture(part), opaqueHandle = b.createTexture(opaque);
    b.beginFrame(0x204060);
    for (const Draw& d : draws) {
      const Bitmap& picture = d.opaque ? opaque : part;
      const double hw = picture.width * d.scale / 2, hh = picture.height * d.scale / 2;
      const double c = std::cos(d.angle), s = std::sin(d.angle);
      const double corner[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
      const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
      ScreenVertex v[4];
      for (int k = 0; k < 4; ++k)
        v[k] = {static_cast<float>(d.x + corner[k][0] * c - corner[k][1] * s),
                static_cast<float>(d.y + corner[k][0] * s + corner[k][1] * c), uv[k][0], uv[k][1],
                static_cast<std::uint8_t>(d.tint >> 16), static_cast<std::uint8_t>(d.tint >> 8),
                static_cast<std::uint8_t>(d.tint), d.alpha};
      const int quad[6] = {0, 1, 2, 1, 3, 2};
      const Rectangle clip{0, 36, 10, 12};
      b.drawTriangles(d.opaque ? opaqueHandle : partHandle, d.mode, d.clipped ? &clip : nullptr, false, v, 4,
                      quad, 6);
    }
    b.endFrame();
    Bitmap out;
    EXPECT_TRUE(b.readPixels(out));
    b.destroyTexture(partHandle);
    b.destroyTexture(opaqueHandle);
    return out;
  };
  const Bitmap want = render(headless), got = render(*backend);
  ASSERT_EQ(got.width, want.width);
  int worst = 0;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x)
      for (int shift = 8; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((got.pixel(x, y) >> shift) & 0xFF) -
                                         static_cast<int>((want.pixel(x, y) >> shift) & 0xFF)));
  EXPECT_LE(worst, 4);
}

// Upright pictures of the still layers drawn scaled and blended are stretched by SDL's own stretch, their
// tint made part of the stretched picture, which SDL blends unscaled; at a steady size from a copy at that
// size. The same
// pixels as SDL's own scaled blend (what a clip of the whole window still gets), from the first frame,
// smoothed or not, tinted, faded, enlarged, reduced, over the screen's edge. A clipped one stays SDL's
// (its scaled blit cuts the texels to the clip, which moves them by a fraction of a texel), as does an
// opaque picture faded (tolerance 0: SDL's own pixels).
TEST_F(SdlBackendTest, ScaledPicturesFromACopyAreSdlsOwnScaledBlend) {
  const Bitmap part = partPicture();
  struct Case {
    const char* name;
    float x, y, w, h;
    std::uint32_t tint;
    std::uint8_t alpha;
    bool smoothing, clipped;
    int tolerance;
    bool opaque = false;
  };
  const Case cases[] = {
      {"enlarged, smoothed, tinted", 6, 4, 41, 37, 0xF0F0F0, 255, true, false, 2},
      {"enlarged, smoothed, untinted", 6, 4, 41, 37, 0xFFFFFF, 255, true, false, 2},
      {"reduced, smoothed, tinted", 10, 10, 15, 21, 0xB09070, 255, true, false, 2},
      {"enlarged, nearest, faded", 3, 2, 50, 40, 0xFFFFFF, 150, false, false, 2},
      {"over the screen's edge, tinted and faded", 40, 20, 36, 44, 0xC0C0C0, 200, true, false, 2},
      {"clipped", 8, 8, 40, 30, 0xE0E0E0, 255, true, true, 0},
      {"an opaque picture faded", 5, 5, 40, 30, 0xE0E0E0, 120, true, false, 0, true},
  };
  Bitmap opaque = part;
  for (int y = 0; y < opaque.height; ++y)
    for (int x = 0; x < opaque.width; ++x) opaque.setPixel(x, y, opaque.pixel(x, y) | 0xFF);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextureHandle handle = backend->createTexture(c.opaque ? opaque : part);
    const std::uint8_t r = c.tint >> 16, g = c.tint >> 8, b = c.tint;
    const ScreenVertex v[4] = {{c.x, c.y, 0, 0, r, g, b, c.alpha},
                               {c.x + c.w, c.y, 1, 0, r, g, b, c.alpha},
                               {c.x, c.y + c.h, 0, 1, r, g, b, c.alpha},
                               {c.x + c.w, c.y + c.h, 1, 1, r, g, b, c.alpha}};
    const int quad[6] = {0, 1, 2, 1, 3, 2};
    const Rectangle clip{12, 10, 30, 20}, window{0, 0, 64, 48};
    auto frame = [&](const Rectangle* clipped) {
      backend->beginFrame(0x406080);
      backend->drawStill(true);
      backend->drawTriangles(handle, BlendMode::Normal, clipped, c.smoothing, v, 4, quad, 6);
      backend->drawStill(false);
      backend->endFrame();
      Bitmap out;
      EXPECT_TRUE(backend->readPixels(out));
      return out;
    };
    const Rectangle* ours = c.clipped ? &clip : nullptr;
    const Bitmap sdls = frame(c.clipped ? &clip : &window), first = frame(ours);
    EXPECT_EQ(backend->scaledCopyCount(), 0u);
    const Bitmap copied = frame(ours);
    EXPECT_EQ(backend->scaledCopyCount(), c.clipped || c.opaque ? 0u : 1u);
    EXPECT_EQ(backend->scaledCopyBytes(),
              backend->scaledCopyCount() * static_cast<std::size_t>(c.w) * static_cast<std::size_t>(c.h) * 4);
    EXPECT_EQ(first.rgba, copied.rgba);  // the frame that makes the copy looks like the next
    int worst = 0;
    for (int y = 0; y < sdls.height; ++y)
      for (int x = 0; x < sdls.width; ++x) {
        int d = 0;
        for (int shift = 8; shift < 32; shift += 8)
          d = std::max(d, std::abs(static_cast<int>((copied.pixel(x, y) >> shift) & 0xFF) -
                                   static_cast<int>((sdls.pixel(x, y) >> shift) & 0xFF)));
        worst = std::max(worst, d);
      }
    EXPECT_LE(worst, c.tolerance);
    backend->destroyTexture(handle);
    EXPECT_EQ(backend->scaledCopyCount(), 0u);
    EXPECT_EQ(backend->scaledCopyBytes(), 0u);
  }
}

// A copy serves its picture at its size (a pixel either way, as a shaking camera rounds it), goes when the
// size has changed for good, and when the picture is redrawn in place: never a stale picture. Pictures
// outside the still layers get none.
TEST_F(SdlBackendTest, AScaledCopyGoesWithItsSizeAndItsPicture) {
  const TextureHandle handle = backend->createTexture(Bitmap(8, 8, 0xFF000080));
  const int quad[6] = {0, 1, 2, 1, 3, 2};
  bool still = true;
  TextureHandle drawn = handle;
  auto frame = [&](float w, float h) {
    const ScreenVertex v[4] = {{2, 2, 0, 0, 200, 200, 200, 255},
                               {2 + w, 2, 1, 0, 200, 200, 200, 255},
                               {2, 2 + h, 0, 1, 200, 200, 200, 255},
                               {2 + w, 2 + h, 1, 1, 200, 200, 200, 255}};
    backend->beginFrame(0x000000);
    if (still) backend->drawStill(true);
    backend->drawTriangles(drawn, BlendMode::Normal, nullptr, true, v, 4, quad, 6);
    if (still) backend->drawStill(false);
    backend->endFrame();
    Bitmap out;
    EXPECT_TRUE(backend->readPixels(out));
    return out;
  };
  for (int i = 0; i < 3; ++i) frame(20, 20);
  EXPECT_EQ(backend->scaledCopyCount(), 1u);
  frame(21, 19);
  frame(20, 21);
  EXPECT_EQ(backend->scaledCopyCount(), 1u);
  for (int i = 0; i < 40; ++i) frame(30, 30);
  EXPECT_EQ(backend->scaledCopyCount(), 1u);  // the 30 x 30 copy; the 20 x 20 one has gone
  EXPECT_EQ(backend->scaledCopyBytes(), 30u * 30 * 4);
  for (int i = 0; i < 40; ++i) frame(30, 30);  // not redrawn for 30 frames: copies may be made again
  ASSERT_TRUE(backend->updateTexture(handle, Bitmap(8, 8, 0x00FF0080)));
  EXPECT_EQ(backend->scaledCopyCount(), 0u);
  const Bitmap after = frame(30, 30);
  EXPECT_TRUE(pixelIs(after, 15, 15, 0x006400FF, 3));
  backend->destroyTexture(handle);
  EXPECT_EQ(backend->scaledCopyCount(), 0u);

  const TextureHandle moving = backend->createTexture(Bitmap(8, 8, 0xFF000080));
  drawn = moving;
  // Not even after a drawing cut short inside the still layers.
  backend->beginFrame(0x000000);
  backend->drawStill(true);
  backend->endFrame();
  still = false;
  for (int i = 0; i < 5; ++i) frame(20, 20);
  EXPECT_EQ(backend->scaledCopyCount(), 0u);
  backend->destroyTexture(moving);
}

// A frame that begins with a picture of the whole screen is not cleared first; any other still is, so
// that nothing of the frame before stays.
TEST_F(SdlBackendTest, OnlyAFrameCoveredByItsFirstPictureGoesUncleared) {
  const TextureHandle red = backend->createTexture(Bitmap(64, 48, 0xFF0000FF));
  const int quad[6] = {0, 1, 2, 1, 3, 2};
  auto rect = [](float x, float y, float w, float h) {
    return std::vector<ScreenVertex>{{x, y, 0, 0, 255, 255, 255, 255},
                                     {x + w, y, 1, 0, 255, 255, 255, 255},
                                     {x, y + h, 0, 1, 255, 255, 255, 255},
                                     {x + w, y + h, 1, 1, 255, 255, 255, 255}};
  };
  auto frame = [&](const std::vector<ScreenVertex>& v) {
    backend->beginFrame(0x0000FF);
    backend->drawTriangles(red, BlendMode::None, nullptr, false, v.data(), 4, quad, 6);
    backend->endFrame();
    Bitmap out;
    EXPECT_TRUE(backend->readPixels(out));
    return out;
  };
  Bitmap whole = frame(rect(0, 0, 64, 48));
  EXPECT_TRUE(pixelIs(whole, 0, 0, 0xFF0000FF, 0));
  EXPECT_TRUE(pixelIs(whole, 63, 47, 0xFF0000FF, 0));
  Bitmap part = frame(rect(0, 0, 32, 48));
  EXPECT_TRUE(pixelIs(part, 10, 10, 0xFF0000FF, 0));
  EXPECT_TRUE(pixelIs(part, 50, 10, 0x0000FFFF, 0));
  backend->beginFrame(0x00FF00);
  backend->endFrame();
  Bitmap empty;
  ASSERT_TRUE(backend->readPixels(empty));
  EXPECT_TRUE(pixelIs(empty, 10, 10, 0x00FF00FF, 0));
  backend->destroyTexture(red);
}

// An opaque picture is held without alpha on the software renderer: pixels with some it refuses, and
// the caller makes a new texture.
TEST_F(SdlBackendTest, AnOpaquePictureTakesOnlyOpaquePixelsInPlace) {
  const TextureHandle handle = backend->createTexture(Bitmap(4, 4, 0x336699FF));
  EXPECT_TRUE(backend->updateTexture(handle, Bitmap(4, 4, 0x996633FF)));
  EXPECT_FALSE(backend->updateTexture(handle, Bitmap(4, 4, 0x99663380)));
  const TextureHandle soft = backend->createTexture(Bitmap(4, 4, 0x33669980));
  EXPECT_TRUE(backend->updateTexture(soft, Bitmap(4, 4, 0x996633FF)));
  EXPECT_TRUE(backend->updateTexture(soft, Bitmap(4, 4, 0x99663340)));
  backend->destroyTexture(handle);
  backend->destroyTexture(soft);
}

// The device holds a copy: a texture read from a file lets go of its pixels and reads
// them again after a lost device; one that cannot be read again draws nothing.
TEST_F(SdlBackendTest, TexturesFromFilesDropTheirPixelsAndReadThemAgainOnRestore) {
  rendertest::TempDir dir;
  const std::string path = dir.file("orange.png");
  PngEncoder::writeFile(Bitmap(8, 8, 0xFF8000FF), path);
  auto texture = Texture::fromFile(path, 1.0, backend.get());
  auto kept = Texture::fromBitmap(Bitmap(8, 8, 0x0080FFFF), 1.0, backend.get());
  // A plain pointer into `texture`, which must outlive it; holdsPixels is reached through
  // RootTexture, hence the cast.
  auto* root = dynamic_cast<const RootTexture*>(texture.get());
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->holdsPixels());
  EXPECT_TRUE(dynamic_cast<const RootTexture*>(kept.get())->holdsPixels());
  // The size is still known after the pixels have been dropped.
  EXPECT_EQ(texture->width(), 8);

  Sprite root2;
  root2.addChild(std::make_shared<Image>(texture));
  root2.addChild(std::make_shared<Image>(kept))->setX(20);
  // The file still exists, so this restore reads it again; afterwards the pixels are dropped once
  // more.
  TextureRegistry::restoreAll(*backend);
  Bitmap f = draw(root2);
  EXPECT_TRUE(pixelIs(f, 3, 3, 0xFF8000FF, 4));
  EXPECT_TRUE(pixelIs(f, 23, 3, 0x0080FFFF, 4));
  EXPECT_FALSE(root->holdsPixels());

  // With the file gone, the second restore has no source for the orange texture and its place
  // stays black, while the one made from a bitmap comes back from its own pixels.
  std::filesystem::remove(path);
  TextureRegistry::restoreAll(*backend);
  f = draw(root2);
  EXPECT_TRUE(pixelIs(f, 3, 3, 0x000000FF, 0));
  EXPECT_TRUE(pixelIs(f, 23, 3, 0x0080FFFF, 4));
}

// Large textures on large triangles overflowed the software rasteriser, which then
// read far outside the picture: the loading picture (scaled, overhanging the window)
// crashed the game at start-up.
TEST_F(SdlBackendLargeTest, DrawsEveryPrimitiveOverhangingRotatedClippedAndMasked) {
  Bitmap big(1024, 768, 0x3060C0FF);
  // The white last row lands near y 839, below the window, so white at a sampled point would mean
  // that the wrong texture rows were read.
  for (int x = 0; x < 1024; ++x) big.setPixel(x, 767, 0xFFFFFFFF);
  auto picture = Texture::fromBitmap(std::move(big), 1.0, backend.get());
  auto wide = Texture::fromBitmap(Bitmap(2048, 2048, 0xC03030FF), 1.0, backend.get());
  auto small = Texture::fromBitmap(Bitmap(16, 16, 0x20A020FF), 1.0, backend.get());

  Sprite root;
  auto loading = root.addChild(std::make_shared<Image>(picture));  // 0,-120 .. 1280,840
  loading->setScale(1.25);
  loading->setY(-120);
  auto turned = root.addChild(std::make_shared<Image>(wide));
  turned->setPosition(900, -300);
  turned->setRotation(0.6);
  auto gradient = root.addChild(std::make_shared<Quad>(2400, 1600, 0xFFFFFF));
  gradient->setPosition(-500, -400);
  gradient->setAlpha(0.25f);
  auto clipped = root.addChild(std::make_shared<Sprite>());
  // Starts left of the window: of x -300..327 only 0..327 can show.
  clipped->setClipRect(Rectangle{-300, 585, 627, 29});
  clipped->addChild(std::make_shared<Image>(wide))->setPosition(-100, 500);
  auto masked = root.addChild(std::make_shared<Sprite>());
  // From (1100, 600) the mask reaches (1400, 800), past the right and bottom edges of the window.
  masked->setMask(std::make_shared<Quad>(300, 200));
  masked->setPosition(1100, 600);
  auto inside = masked->addChild(std::make_shared<Image>(picture));
  inside->setRotation(-0.3);
  auto shape = root.addChild(std::make_shared<Polygon>(
      std::vector<Point>{{-400, 300}, {1700, 100}, {1500, 1000}, {200, 900}}, 0xFFFF00));
  shape->setAlpha(0.2f);
  auto texturedShape = root.addChild(
      std::make_shared<Polygon>(std::vector<Point>{{-50, -50}, {700, -80}, {300, 900}}, 0xFFFFFF));
  texturedShape->setTexture(small, 4.0);
  texturedShape->setAlpha(0.5f);
  auto line = root.addChild(std::make_shared<Polyline>(40.0, 0xFF00FF));
  line->addPoint(-200, 700);
  line->addPoint(640, 360);
  line->addPoint(1500, 800);
  line->setTexture(wide);

  Bitmap frame;
  // Only the size of the result is checked; what matters is that three frames of oversized
  // primitives run to the end.
  for (int i = 0; i < 3; ++i) frame = draw(root);
  ASSERT_EQ(frame.width, 1280);

  // The picture by itself, because the shapes above cover it and would hide a wrong colour.
  Sprite plain;
  auto alone = plain.addChild(std::make_shared<Image>(picture));
  alone->setScale(1.25);
  alone->setY(-120);
  Bitmap f = draw(plain);
  EXPECT_TRUE(pixelIs(f, 640, 360, 0x3060C0FF, 6));
  EXPECT_TRUE(pixelIs(f, 5, 2, 0x3060C0FF, 6));
  EXPECT_TRUE(pixelIs(f, 1275, 717, 0x3060C0FF, 6));

  // The pieces meet without gaps or overlaps: a translucent picture stays even.
  Sprite veil;
  // 2048 * 0.8 is about 1638, so the picture spans x -200..1438 and y -300..1338 and covers the
  // whole window.
  auto half = veil.addChild(std::make_shared<Image>(wide));
  half->setScale(0.8);
  half->setPosition(-200, -300);
  half->setAlpha(0.5f);
  f = draw(veil);
  // The reference is taken from the frame itself: this measures evenness, not the right colour. An
  // overlap would blend twice and a gap would show the black ground.
  const std::uint32_t expected = f.pixel(640, 360);
  int uneven = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      if (!pixelIs(f, x, y, expected, 1)) ++uneven;
  EXPECT_EQ(uneven, 0) << "of " << 1280 * 720 << " pixels";
}

}  // namespace
