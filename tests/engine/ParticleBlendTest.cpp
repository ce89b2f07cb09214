/*
 * Checks how pairs of blend factors become blend modes and what those modes draw. The first test
 * covers the mapping alone, including the factors a custom mode carries. The others draw a
 * half-transparent red square over grey and sample one pixel inside it, first through the headless
 * back end, then through SDL's software renderer with a hidden window, where custom pairs may only
 * be approximated.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "RenderTestSupport.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Painter.h"
#include "engine/render/SdlRenderBackend.h"

using namespace engine;
using rendertest::pixelIs;

namespace {

using F = BlendFactor;

TEST(ParticleBlendModes, NamedPairsGiveNamedModesAndOthersCarryTheirFactors) {
  EXPECT_EQ(blendModeFromFactors(F::SourceAlpha, F::OneMinusSourceAlpha), BlendMode::Normal);
  EXPECT_EQ(blendModeFromFactors(F::SourceAlpha, F::One), BlendMode::Add);
  EXPECT_EQ(blendModeFromFactors(F::One, F::Zero), BlendMode::None);
  BlendMode custom = blendModeFromFactors(F::One, F::OneMinusSourceAlpha);
  EXPECT_TRUE(isCustomBlendMode(custom));
  EXPECT_FALSE(isCustomBlendMode(BlendMode::Screen));
  EXPECT_EQ(sourceFactor(custom), F::One);
  EXPECT_EQ(targetFactor(custom), F::OneMinusSourceAlpha);
  EXPECT_STREQ(blendModeName(custom), "custom");
  BlendFactor f;
  // A known code fills f and returns true; the two codes below have no BlendFactor and return
  // false.
  EXPECT_TRUE(blendFactorFromGl(0x306, f));
  EXPECT_EQ(f, F::TargetColor);
  EXPECT_FALSE(blendFactorFromGl(2, f));
  EXPECT_FALSE(blendFactorFromGl(0x308, f));
}

class BlendFactorScene : public rendertest::HeadlessScene {};

// Half-transparent red over opaque grey 0x404040, through the painter and the headless back end.
TEST_F(BlendFactorScene, TheRasteriserHonoursEveryPair) {
  // With alpha 128/255, red adds 255 * 0.502 = 128 and grey keeps 64 * 0.498 = 32, so the first
  // row gives 160 (0xA0) in red and 0x20 in green and blue. Sums above 255 clamp, as 255 + 64 does
  // for One and One.
  struct Case {
    F source, target;
    std::uint32_t expected;
  } cases[] = {
      {F::SourceAlpha, F::OneMinusSourceAlpha, 0xA02020FF},
      {F::SourceAlpha, F::One, 0xC04040FF},
      {F::One, F::One, 0xFF4040FF},
      {F::One, F::OneMinusSourceAlpha, 0xFF2020FF},
      {F::Zero, F::SourceColor, 0x400000FF},
      {F::TargetColor, F::Zero, 0x400000FF},
      {F::OneMinusTargetColor, F::One, 0xFF4040FF},
      {F::Zero, F::OneMinusSourceAlpha, 0x202020FF},
  };
  for (const Case& c : cases) {
    Sprite root;
    root.addChild(std::make_shared<Quad>(64, 48, 0x404040));
    auto q = root.addChild(std::make_shared<Quad>(10, 10, 0xFF0000));
    // All four corners get the same alpha, so the square has no gradient and any pixel inside it
    // would do.
    for (int i = 0; i < 4; ++i) q->setVertexAlpha(i, 128 / 255.0);
    q->setBlendMode(blendModeFromFactors(c.source, c.target));
    painter->beginFrame(0);
    root.renderWithState(*painter);
    painter->endFrame();
    EXPECT_TRUE(pixelIs(frame(), 5, 5, c.expected))
        << static_cast<int>(c.source) << "," << static_cast<int>(c.target);
  }
}

// SDL's software renderer takes no custom modes: an additive pair falls back to SDL's
// adding, a normal one to blending; neither draws an opaque square.
TEST(ParticleBlendSdl, CustomPairsDrawOrFallBackToTheNearestMode) {
  // The hint is read when the video subsystem starts, so it must be set before that call.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("blend test", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
  if (!window) {
    // Skipping leaves the test here, so the subsystem started above has to be released on this
    // path too.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no SDL window: " << SDL_GetError();
  }
  {
    // The enclosing block destroys the backend before the window it draws to is destroyed.
    SdlRenderBackend backend(window, true, false);
    backend.setKeepFrames(true);
    auto drawWith = [&](BlendMode mode) {
      Sprite root;
      root.addChild(std::make_shared<Quad>(32, 32, 0x404040));
      auto q = root.addChild(std::make_shared<Quad>(10, 10, 0xFF0000));
      for (int i = 0; i < 4; ++i) q->setVertexAlpha(i, 128 / 255.0);
      q->setBlendMode(mode);
      Painter painter(backend);
      painter.beginFrame(0);
      root.renderWithState(painter);
      painter.endFrame();
      Bitmap out;
      EXPECT_TRUE(backend.readPixels(out));
      return out.pixel(5, 5);
    };
    const std::uint32_t added = drawWith(blendModeFromFactors(F::One, F::One));
    // Half red on grey is about 0x80 + 0x40 = 0xC0, with a little room for rounding. An opaque
    // square would pass this check too, but its green of 0 fails the next one.
    EXPECT_GE(added >> 24, 0xBEu);                    // red added to the grey
    EXPECT_NEAR(int((added >> 16) & 0xFF), 0x40, 3);  // green kept
    const std::uint32_t blended = drawWith(blendModeFromFactors(F::One, F::OneMinusSourceAlpha));
    // Blending leaves 64 * 0.498 = 32 (0x20) of the grey's green, where adding would keep 0x40 and
    // an opaque square 0.
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 0x20, 3);  // the grey shows through
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
