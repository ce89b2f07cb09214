#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/render/Painter.h"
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
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    window = SDL_CreateWindow("render test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    if (!window) GTEST_SKIP() << "no SDL window: " << SDL_GetError();
    backend = std::make_unique<SdlRenderBackend>(window, true, false);
    backend->setKeepFrames(true);
  }
  void TearDown() override {
    backend.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Bitmap draw(DisplayObject& root) {
    Painter painter(*backend);
    painter.beginFrame(0x000000);
    root.renderWithState(painter);
    painter.endFrame();
    Bitmap out;
    EXPECT_TRUE(backend->readPixels(out));
    return out;
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<SdlRenderBackend> backend;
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
  tinted->setColor(0x00FF00);
  auto plain = root.addChild(std::make_shared<Quad>(10, 10, 0xFF0000));
  plain->setPosition(30, 4);
  auto added = root.addChild(std::make_shared<Quad>(10, 10, 0x0000FF));
  added->setPosition(35, 4);
  added->setBlendMode(BlendMode::Add);
  auto clipped = root.addChild(std::make_shared<Sprite>());
  clipped->setClipRect(Rectangle{0, 30, 5, 5});
  clipped->addChild(std::make_shared<Quad>(20, 20, 0xFFFFFF))->setPosition(0, 25);

  Bitmap f = draw(root);
  ASSERT_EQ(f.width, 64);
  EXPECT_TRUE(pixelIs(f, 7, 7, 0x00FF00FF, 4));
  EXPECT_TRUE(pixelIs(f, 32, 8, 0xFF0000FF, 4));
  EXPECT_TRUE(pixelIs(f, 38, 8, 0xFF00FFFF, 4));  // red plus blue
  EXPECT_TRUE(pixelIs(f, 2, 32, 0xFFFFFFFF, 4));
  EXPECT_TRUE(pixelIs(f, 7, 32, 0x000000FF, 4));  // outside the clip
  EXPECT_TRUE(pixelIs(f, 60, 40, 0x000000FF, 0));
}

TEST_F(SdlBackendTest, TexturesSurviveARestore) {
  auto texture = Texture::fromBitmap(Bitmap(8, 8, 0xFF8000FF), 1.0, backend.get());
  TextureHandle before = texture->handle();
  EXPECT_EQ(backend->textureCount(), 1u);
  TextureRegistry::restoreAll(*backend);
  EXPECT_NE(texture->handle(), before);
  EXPECT_EQ(backend->textureCount(), 1u);
  Sprite root;
  root.addChild(std::make_shared<Image>(texture));
  EXPECT_TRUE(pixelIs(draw(root), 3, 3, 0xFF8000FF, 4));
}

}  // namespace
