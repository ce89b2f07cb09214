#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <cmath>

#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/display/StillBackdrop.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

constexpr int W = 96, H = 64;

// A picture with soft edges and half-transparent texels, so that blending shows in the pixels.
Bitmap dappled() {
  Bitmap b(16, 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t a = static_cast<std::uint32_t>(std::min(255, (x + y) * 12));
      b.setPixel(x, y, (static_cast<std::uint32_t>(x * 15) << 24) | (0x80u << 16) | ((255u - y * 9) << 8) | a);
    }
  return b;
}

// The still layers (a sky, a tinted picture, a turned one) under a layer of movers, with a layer
// after the movers and a half-transparent cover over everything.
struct Scene {
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(W, H, 0x203040);
  std::shared_ptr<Sprite> world = std::make_shared<Sprite>();
  std::shared_ptr<Quad> sky = std::make_shared<Quad>(W, H);
  std::shared_ptr<Image> rock, tree, mover, front;
  std::shared_ptr<Sprite> movers = std::make_shared<Sprite>();
  std::shared_ptr<Quad> cover = std::make_shared<Quad>(40, 20, 0xFFEE00);
  std::shared_ptr<Texture> texture;

  explicit Scene(RenderBackend& backend) {
    texture = Texture::fromBitmap(dappled(), 1.0, &backend);
    sky->setVertexColor(0, 0x3366CC);
    sky->setVertexColor(1, 0x3366CC);
    sky->setVertexColor(2, 0xCCEEFF);
    sky->setVertexColor(3, 0xCCEEFF);
    stage->addChild(sky);
    stage->addChild(world);
    world->setPosition(3.3, 2.7);
    world->setScale(0.8);
    rock = std::make_shared<Image>(texture);
    rock->setPosition(10, 30);
    rock->setScale(2.5);
    rock->setColor(0xFF9966);
    tree = std::make_shared<Image>(texture);
    tree->setPosition(60, 10);
    tree->setRotation(0.6);
    world->addChild(rock);
    world->addChild(tree);
    world->addChild(movers);
    mover = std::make_shared<Image>(texture);
    mover->setScale(1.5);
    movers->addChild(mover);
    front = std::make_shared<Image>(texture);
    front->setPosition(80, 40);
    world->addChild(front);
    cover->setPosition(30, 30);
    cover->setAlpha(0.5);
    stage->addChild(cover);
  }
  void step(int i) {
    mover->setPosition(5 + i * 7.25, 8 + i * 3.5);
    mover->setRotation(i * 0.3);
  }
};

// The same scene through the headless back end and through SDL's software renderer.
class StillBackdropTest : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override {
    if (GetParam() == "sdl") {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
      window_ = SDL_CreateWindow("backdrop test", 0, 0, W, H, SDL_WINDOW_HIDDEN);
      if (!window_) GTEST_SKIP() << "no SDL window: " << SDL_GetError();
      auto sdl = std::make_unique<SdlRenderBackend>(window_, true, false);
      sdl->setKeepFrames(true);
      backend_ = std::move(sdl);
    } else {
      backend_ = std::make_unique<HeadlessBackend>(W, H);
    }
    painter_ = std::make_unique<Painter>(*backend_);
    scene_ = std::make_unique<Scene>(*backend_);
    backdrop_ = std::make_unique<StillBackdrop>(scene_->movers);
  }
  void TearDown() override {
    backdrop_.reset();
    scene_.reset();
    painter_.reset();
    backend_.reset();
    if (window_) {
      SDL_DestroyWindow(window_);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
  Bitmap read() {
    Bitmap out;
    EXPECT_TRUE(backend_->readPixels(out));
    return out;
  }
  // A frame as the engine draws it with the backdrop.
  Bitmap frame() {
    backdrop_->renderFrame(*painter_, *scene_->stage);
    return read();
  }
  // The same state drawn in full, as the engine draws a frame in which something below the layer
  // moves (a fresh backdrop has no picture yet).
  Bitmap full() {
    StillBackdrop fresh(scene_->movers);
    fresh.renderFrame(*painter_, *scene_->stage);
    EXPECT_FALSE(fresh.lastFrameFromPicture());
    return read();
  }
  // The stage's own drawing, without a backdrop.
  Bitmap stageDrawing() {
    painter_->beginFrame(scene_->stage->color());
    scene_->stage->renderWithState(*painter_);
    painter_->endFrame();
    return read();
  }
  ::testing::AssertionResult sameAsFull(const Bitmap& got) {
    Bitmap want = full();
    if (got.width != want.width || got.height != want.height) return ::testing::AssertionFailure() << "size";
    int differ = 0;
    for (int y = 0; y < got.height; ++y)
      for (int x = 0; x < got.width; ++x)
        if (got.pixel(x, y) != want.pixel(x, y)) ++differ;
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ from the full drawing";
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<StillBackdrop> backdrop_;
};

TEST_P(StillBackdropTest, FramesFromThePictureAreTheFullDrawingPixelForPixel) {
  for (int i = 0; i < 6; ++i) {
    scene_->step(i);
    Bitmap got = frame();
    // The picture is made on the second frame of stillness below the movers, then kept.
    EXPECT_EQ(backdrop_->lastFrameFromPicture(), i >= 1) << "frame " << i;
    EXPECT_TRUE(sameAsFull(got)) << "frame " << i;
  }
  EXPECT_EQ(backdrop_->picturesMade(), 1u);
  // Drawn in full, the frame is the stage's own drawing: on the headless back end pixel for pixel; on
  // SDL's, the still layers' scaled pictures come from copies at their size, within SDL's rounding.
  const Bitmap engines = full(), stages = stageDrawing();
  int worst = 0;
  for (std::size_t i = 0; i < engines.rgba.size(); ++i)
    worst = std::max(worst, std::abs(int(engines.rgba[i]) - int(stages.rgba[i])));
  EXPECT_LE(worst, GetParam() == "sdl" ? 2 : 0);
}

TEST_P(StillBackdropTest, AChangeBelowTheLayerShowsAtOnceAndAStillOneIsKeptAgain) {
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_TRUE(backdrop_->lastFrameFromPicture());
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  };
  const Case cases[] = {
      {"a still object moved", [](Scene& s) { s.rock->setX(s.rock->x() + 4.5); }},
      {"a still object's colour", [](Scene& s) { s.tree->setColor(0x33FF33); }},
      {"an object added below", [](Scene& s) { s.world->addChildAt(std::make_shared<Quad>(9, 9, 0xFF0000), 0); }},
      {"the sky's colour", [](Scene& s) { s.sky->setVertexColor(0, 0x000000); }},
      {"the stage's colour", [](Scene& s) { s.stage->setColor(0x102030); }},
      {"a change no tree sees", [](Scene&) { DisplayObject::markAllChanged(); }},
  };
  std::uint64_t made = backdrop_->picturesMade();
  for (const Case& c : cases) {
    c.change(*scene_);
    Bitmap changed = frame();
    EXPECT_FALSE(backdrop_->lastFrameFromPicture()) << c.what;
    EXPECT_TRUE(sameAsFull(changed)) << c.what;
    scene_->step(2);
    Bitmap again = frame();
    EXPECT_TRUE(backdrop_->lastFrameFromPicture()) << c.what;
    EXPECT_EQ(backdrop_->picturesMade(), ++made) << c.what;
    EXPECT_TRUE(sameAsFull(again)) << c.what;
  }
}

TEST_P(StillBackdropTest, ChangesOfTheLayerAndOfWhatComesAfterItKeepThePicture) {
  for (int i = 0; i < 3; ++i) frame();
  const std::uint64_t made = backdrop_->picturesMade();
  scene_->front->setX(70);
  scene_->cover->setAlpha(0.8);
  scene_->movers->addChild(std::make_shared<Quad>(12, 12, 0x00FF00));
  scene_->movers->setAlpha(0.7);
  Bitmap got = frame();
  EXPECT_TRUE(backdrop_->lastFrameFromPicture());
  EXPECT_EQ(backdrop_->picturesMade(), made);
  EXPECT_TRUE(sameAsFull(got));
}

TEST_P(StillBackdropTest, AfterADeviceResetThePictureIsMadeAgain) {
  for (int i = 0; i < 3; ++i) frame();
  const std::uint64_t made = backdrop_->picturesMade();
  backdrop_->forgetPicture();
  scene_->step(4);
  Bitmap got = frame();
  EXPECT_EQ(backdrop_->picturesMade(), made + 1);
  EXPECT_TRUE(sameAsFull(got));
}

TEST_P(StillBackdropTest, AMovingAncestorIsDrawnInFullUntilItStops) {
  for (int i = 0; i < 5; ++i) {
    scene_->world->setX(3.3 + i * 1.5);  // a camera gliding
    Bitmap got = frame();
    EXPECT_FALSE(backdrop_->lastFrameFromPicture()) << i;
    EXPECT_TRUE(sameAsFull(got)) << i;
  }
  EXPECT_EQ(backdrop_->picturesMade(), 0u);
  frame();
  EXPECT_TRUE(backdrop_->lastFrameFromPicture());
}

TEST_P(StillBackdropTest, WithoutAPlainPathToTheStageTheFrameIsDrawnInFull) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> apply, undo;
  };
  const Case cases[] = {
      {"a clipped ancestor", [](Scene& s) { s.world->setClipRect(Rectangle{0, 0, 50, 40}); },
       [](Scene& s) { s.world->setClipRect(std::nullopt); }},
      {"a masked ancestor", [](Scene& s) { s.world->setMask(std::make_shared<Quad>(40, 40)); },
       [](Scene& s) { s.world->setMask(nullptr); }},
      {"the layer off the stage", [](Scene& s) { s.movers->removeFromParent(); },
       [](Scene& s) { s.world->addChildAt(s.movers, 2); }},
  };
  for (const Case& c : cases) {
    c.apply(*scene_);
    for (int i = 0; i < 3; ++i) {
      Bitmap got = frame();
      EXPECT_FALSE(backdrop_->lastFrameFromPicture()) << c.what;
      EXPECT_TRUE(sameAsFull(got)) << c.what;
    }
    c.undo(*scene_);
    frame();
    Bitmap back = frame();
    EXPECT_TRUE(backdrop_->lastFrameFromPicture()) << c.what;
    EXPECT_TRUE(sameAsFull(back)) << c.what;
  }
}

// An armature's parts: turned, tinted, half faded and overlapping, of the same picture as the turned
// one just under the layer, and moving a little every frame as a figure breathes. On the software
// renderer these go through its own triangles, composed in runs: the frames from the picture must
// still be the full drawing.
TEST_P(StillBackdropTest, BreathingTurnedPartsOverTheStillPicturesAreTheFullDrawing) {
  std::vector<std::shared_ptr<Image>> parts;
  for (int k = 0; k < 5; ++k) {
    auto part = std::make_shared<Image>(scene_->texture);
    part->setPivotX(8);
    part->setPivotY(8);
    part->setColor(k % 2 ? 0xFFFFFF : 0xCC9988);
    part->setAlpha(k == 3 ? 0.6 : 1.0);
    parts.push_back(part);
    scene_->movers->addChild(part);
  }
  scene_->tree->setPosition(30, 22);  // under the figure
  for (int i = 0; i < 8; ++i) {
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const double breath = std::sin(i * 0.4 + static_cast<double>(k)) * 0.8;
      parts[k]->setPosition(28 + static_cast<double>(k) * 5.5, 20 + breath + static_cast<double>(k % 3) * 4);
      parts[k]->setRotation(0.25 * static_cast<double>(k) - 0.4 + breath * 0.05);
      parts[k]->setScale(1.1 + 0.1 * static_cast<double>(k));
    }
    Bitmap got = frame();
    EXPECT_EQ(backdrop_->lastFrameFromPicture(), i >= 1) << "frame " << i;
    EXPECT_TRUE(sameAsFull(got)) << "frame " << i;
  }
  EXPECT_EQ(backdrop_->picturesMade(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, StillBackdropTest, ::testing::Values("headless", "sdl"),
                         [](const auto& info) { return info.param; });

}  // namespace
