#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/display/DisplayObject.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/RootTexture.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/ArmatureGlow.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonFactory.h"

using namespace engine;
using rendertest::softRise;

namespace {

// A figure of two parts: a 20 x 20 point body and an arm of 20 x 4 points to its right, from a
// 2x atlas; the rig stands at (40, 30).
const char* const FIGURE = R"(<skeleton name="Test" version="1">
  <textures>
    <texture name="body" pivotX="10" pivotY="10"/>
    <texture name="arm" pivotX="0" pivotY="2"/>
  </textures>
  <armature name="Figure">
    <bone name="Root" x="40" y="30"/>
    <bone name="Arm" parent="Root" x="10" y="0"/>
    <slot name="Body" bone="Root" display="body"/>
    <slot name="Arm" bone="Arm" display="arm"/>
  </armature>
</skeleton>)";

constexpr std::uint32_t YELLOW = 0xFFFF00;

std::shared_ptr<Armature> buildFigure(SkeletonFactory& factory, RenderBackend& backend) {
  Bitmap pixels(80, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) pixels.setPixel(x, y, 0x2060A0FF);
  for (int y = 0; y < 8; ++y)
    for (int x = 40; x < 80; ++x) pixels.setPixel(x, y, 0x802020FF);
  auto atlas = std::make_shared<TextureAtlas>(Texture::fromBitmap(pixels, 2.0, &backend));
  atlas->addRegion("body", {0, 0, 20, 20});
  atlas->addRegion("arm", {20, 0, 20, 4});
  factory.addSkeletonData(SkeletonData::parse(FIGURE, "figure"), "Skeleton");
  factory.addTextureAtlas(atlas, "Characters");
  return factory.buildArmature("Figure");
}

// The alpha of a glow drawn over black, read back from its yellow: red and green rise with it.
double glowAlpha(const Bitmap& frame, int x, int y) { return ((frame.pixel(x, y) >> 24) & 0xFF) / 255.0; }

std::vector<double> rowFromLeft(const Bitmap& frame, int y, int fromX, int toX) {
  std::vector<double> out;
  for (int x = fromX; x <= toX; ++x) out.push_back(glowAlpha(frame, x, y));
  return out;
}

std::vector<double> columnFromTop(const Bitmap& frame, int x, int fromY, int toY) {
  std::vector<double> out;
  for (int y = fromY; y <= toY; ++y) out.push_back(glowAlpha(frame, x, y));
  return out;
}

class ArmatureGlowTest : public rendertest::HeadlessScene {
protected:
  void SetUp() override {
    HeadlessScene::SetUp();
    backend->resize(96, 64);
    armature = buildFigure(factory, *backend);
    ASSERT_TRUE(armature);
  }
  Bitmap draw() { return drawAlone(*armature->display()); }

  SkeletonFactory factory;
  std::shared_ptr<Armature> armature;
};

TEST_F(ArmatureGlowTest, AShownGlowIsASoftHaloOfTheFigureInItsColour) {
  ArmatureDisplay& display = *armature->display();
  display.makeGlow(YELLOW, 9, 2);
  EXPECT_FALSE(display.glowShown()) << "made hidden";
  const Bitmap plain = draw();
  // A still screen is not drawn again unless something changed: showing the glow is a change.
  const std::uint64_t changes = DisplayObject::changeCount();
  display.showGlow(true);
  EXPECT_GT(DisplayObject::changeCount(), changes);
  const Bitmap glowing = draw();
  // The figure itself is unchanged: the glow lies behind it.
  EXPECT_EQ(glowing.pixel(40, 30), plain.pixel(40, 30));
  EXPECT_EQ(glowing.pixel(60, 30), plain.pixel(60, 30));
  // Outside it, yellow rises softly towards each edge: the body's left (x 30), top (y 20) and bottom
  // (y 40, read from below).
  EXPECT_TRUE(softRise(rowFromLeft(glowing, 30, 14, 29)));
  EXPECT_TRUE(softRise(columnFromTop(glowing, 40, 4, 19)));
  std::vector<double> fromBelow;
  for (int y = 56; y >= 40; --y) fromBelow.push_back(glowAlpha(glowing, 40, y));
  EXPECT_TRUE(softRise(fromBelow));
  // Yellow: red and green alike, no blue; full strength at the edge, nothing far off.
  const std::uint32_t edge = glowing.pixel(29, 30);
  EXPECT_EQ(edge >> 24, (edge >> 16) & 0xFF);
  EXPECT_EQ((edge >> 8) & 0xFF, 0u);
  EXPECT_GT(glowAlpha(glowing, 29, 30), 0.8);
  EXPECT_EQ(glowing.pixel(10, 30), 0x000000FFu);
  EXPECT_EQ(glowing.pixel(40, 5), 0x000000FFu);
  const std::uint64_t shown = DisplayObject::changeCount();
  display.showGlow(true);
  EXPECT_EQ(DisplayObject::changeCount(), shown) << "already shown";
  display.showGlow(false);
  EXPECT_GT(DisplayObject::changeCount(), shown);
  EXPECT_EQ(draw(), plain);
}

TEST_F(ArmatureGlowTest, ThePictureIsDrawnAgainOnlyWhenThePoseOrTheStyleChanges) {
  ArmatureDisplay& display = *armature->display();
  display.makeGlow(YELLOW, 9, 2);
  display.showGlow(true);
  const ArmatureGlow& glow = *display.glow();
  const Bitmap* picture = glow.picture();
  ASSERT_NE(picture, nullptr);
  draw();
  const std::uint64_t made = glow.redraws();
  draw();
  const Bitmap still = draw();
  EXPECT_EQ(glow.redraws(), made) << "a still figure keeps its glow";
  armature->bone("Arm")->setNodeRotation(0.5);
  armature->updatePose();
  const Bitmap turned = draw();
  EXPECT_EQ(glow.redraws(), made + 1);
  EXPECT_EQ(glow.picture(), picture) << "the same buffers";
  // The arm turned down: its glow follows it below where it lay, and leaves where it was.
  EXPECT_GT(glowAlpha(turned, 64, 42), 0.2);
  EXPECT_GT(glowAlpha(still, 66, 26), 0.3);
  EXPECT_LT(glowAlpha(turned, 66, 26), 0.05);
  display.makeGlow(0xAA0000, 9, 2);
  const Bitmap red = draw();
  EXPECT_EQ(glow.redraws(), made + 2);
  EXPECT_EQ((red.pixel(29, 30) >> 16) & 0xFF, 0u) << "no green in the enemy's red";
  EXPECT_GT(red.pixel(29, 30) >> 24, 0x60u);
}

// Only the figures that glow at once hold a picture: the next one shown takes the picture the last
// one left, drawn again with its own figure.
TEST_F(ArmatureGlowTest, FiguresShownInTurnShareOnePicture) {
  auto second = factory.buildArmature("Figure");
  ASSERT_TRUE(second);
  ArmatureDisplay& first = *armature->display();
  ArmatureDisplay& other = *second->display();
  first.makeGlow(YELLOW, 9, 2);
  other.makeGlow(0xAA0000, 9, 2);
  EXPECT_EQ(first.glow()->picture(), nullptr) << "hidden: no picture";
  first.showGlow(true);
  const Bitmap* picture = first.glow()->picture();
  ASSERT_NE(picture, nullptr);
  draw();
  other.showGlow(true);
  EXPECT_NE(other.glow()->picture(), picture) << "two shown at once have one each";
  other.showGlow(false);
  first.showGlow(false);
  other.showGlow(true);
  EXPECT_EQ(other.glow()->picture(), picture);
  const Bitmap red = drawAlone(other);
  EXPECT_EQ((red.pixel(29, 30) >> 16) & 0xFF, 0u) << "its own red, not the yellow left in the picture";
  EXPECT_GT(red.pixel(29, 30) >> 24, 0x60u);
  other.showGlow(false);
  first.showGlow(true);
  const Bitmap yellow = draw();
  EXPECT_GT((yellow.pixel(29, 30) >> 16) & 0xFF, 0x60u) << "drawn again in its own colour";
}

TEST_F(ArmatureGlowTest, AnArmThatSwingsBeyondTheMarginGrowsThePictureOnce) {
  ArmatureDisplay& display = *armature->display();
  display.makeGlow(YELLOW, 9, 2);
  display.showGlow(true);
  const Rectangle before = display.glow()->area();
  armature->bone("Arm")->setNodeX(40);
  armature->updatePose();
  draw();
  const Rectangle after = display.glow()->area();
  EXPECT_GT(after.x + after.width, before.x + before.width);
  EXPECT_GE(after.x + after.width, 40 + 10 + 40 + 20 + 6) << "the moved arm and its halo";
}

// The same figure through SDL's software renderer: the texture updated in place on the device.
TEST(ArmatureGlowSdl, TheSoftwareRendererShowsTheSameSoftHalo) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("glow test", 0, 0, 96, 64, SDL_WINDOW_HIDDEN);
  if (!window) GTEST_SKIP() << "no SDL window: " << SDL_GetError();
  {
    SdlRenderBackend sdl(window, true, false);
    sdl.setKeepFrames(true);
    RenderBackend::setCurrent(&sdl);
    SkeletonFactory factory;
    auto armature = buildFigure(factory, sdl);
    ASSERT_TRUE(armature);
    auto draw = [&] {
      Painter painter(sdl);
      painter.beginFrame(0x000000);
      armature->display()->renderWithState(painter);
      painter.endFrame();
      Bitmap out;
      EXPECT_TRUE(sdl.readPixels(out));
      return out;
    };
    armature->display()->makeGlow(YELLOW, 9, 2);
    armature->display()->showGlow(true);
    const std::size_t textures = sdl.textureCount();
    const Bitmap first = draw();
    EXPECT_TRUE(softRise(rowFromLeft(first, 30, 14, 29)));
    EXPECT_TRUE(softRise(columnFromTop(first, 40, 4, 19)));
    armature->bone("Arm")->setNodeRotation(0.5);
    armature->updatePose();
    const Bitmap turned = draw();
    EXPECT_EQ(sdl.textureCount(), textures) << "updated in place, not made again";
    EXPECT_GT(glowAlpha(turned, 64, 42), 0.2);
    armature.reset();
    RenderBackend::setCurrent(nullptr);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Pictures redrawn while shown: each back end takes the new pixels under the same handle.
TEST(TextureUpdate, BackEndsTakeNewPixelsInPlace) {
  HeadlessBackend headless(4, 4);
  auto pixels = std::make_shared<Bitmap>(4, 4, 0xFF0000FF);
  RootTexture texture(pixels, 1.0, &headless);
  const TextureHandle handle = texture.handle();
  auto drawn = [&] {
    Painter painter(headless);
    painter.beginFrame(0x000000);
    Vertex quad[4];
    quad[1].x = quad[3].x = 4;
    quad[2].y = quad[3].y = 4;
    texture.setQuadUVs(quad);
    painter.drawQuad(&texture, quad, false);
    painter.endFrame();
    Bitmap out;
    headless.readPixels(out);
    return out.pixel(1, 1);
  };
  EXPECT_EQ(drawn(), 0xFF0000FFu);
  *pixels = Bitmap(4, 4, 0x00FF00FF);
  texture.pixelsChanged();
  EXPECT_EQ(texture.handle(), handle);
  EXPECT_EQ(drawn(), 0x00FF00FFu);
  EXPECT_FALSE(headless.updateTexture(handle, Bitmap(2, 2))) << "another size is a new texture";
}

}  // namespace
