/*
 * Feeds a particle emitter fixed time steps and checks its counts, positions, pixels and draw
 * calls, then checks how its XML configuration is read. By default make() gives the emitter a
 * random source that returns 0.5, so births and motion can be worked out by hand. The scene tests
 * start emission, advance time, then read counts or bounds or render through drawOverGrey(). The
 * first short advance typically only gives birth to a particle; the next one ages and moves it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include <pugixml.hpp>

#include "RenderTestSupport.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"

using namespace engine;
using rendertest::errorOf;
using rendertest::pixelIs;

namespace {

// Eight particles a second for a life of 1 s; frames of 1/8 s add up exactly.
ParticleConfig steadyConfig() {
  ParticleConfig c;
  c.maxParticles = 8;
  c.lifespan = 1.0;
  // Equal sizes keep a particle 8 px wide all its life: centred on (20, 20) it covers pixels 16 to
  // 23.
  c.startSize = c.finishSize = 8.0;
  return c;
}

// Every variance lands on its middle: the emitter's numbers come out exact.
double middle() { return 0.5; }

class ParticleTest : public rendertest::HeadlessScene {
protected:
  // The default texture is plain white, so a drawn pixel shows the particle's own colour. The
  // random source is set before any emission, so no particle is born from other numbers.
  std::shared_ptr<ParticleSystem> make(const ParticleConfig& config,
                                       std::shared_ptr<Texture> texture = nullptr) {
    if (!texture) texture = Texture::empty(4, 4, 1.0, 0xFFFFFFFF, backend.get());
    auto fx = std::make_shared<ParticleSystem>(config, std::move(texture));
    fx->setRandom(middle);
    return fx;
  }
  // The emitter at (20, 20) over a grey background.
  Bitmap drawOverGrey(const std::shared_ptr<ParticleSystem>& fx) {
    Sprite root;
    root.addChild(std::make_shared<Quad>(64, 48, 0x404040));
    root.addChild(fx);
    fx->setPosition(20, 20);
    painter->beginFrame(0x000000);
    root.renderWithState(*painter);
    painter->endFrame();
    // The emitter is shared with the test and outlives this root; detached here, it can be drawn
    // again under the next one.
    root.removeChildren();
    return frame();
  }
};

TEST_F(ParticleTest, EmitsAtItsRateForTheDurationAndLetsEachParticleLiveItsSpan) {
  auto fx = make(steadyConfig());
  int completes = 0;
  fx->addEventListener("complete", [&](Event&) { ++completes; });
  EXPECT_EQ(fx->capacity(), 8);
  fx->start(0.5);
  EXPECT_TRUE(fx->isEmitting());
  // Births fall at 0.125, 0.25, 0.375 and 0.5 s; the last one coincides with the end of the
  // duration and still counts.
  for (int i = 0; i < 4; ++i) fx->advanceTime(0.125);
  EXPECT_EQ(fx->numParticles(), 4);
  EXPECT_FALSE(fx->isEmitting());
  for (int i = 0; i < 4; ++i) fx->advanceTime(0.125);  // t = 1.0: the first is 0.875 s old
  EXPECT_EQ(fx->numParticles(), 4);
  // t = 1.125: the particle born at 0.125 is exactly 1 s old and goes, so a life ends on reaching
  // the span, not after passing it.
  fx->advanceTime(0.125);
  EXPECT_EQ(fx->numParticles(), 3);
  EXPECT_EQ(completes, 0);
  // The other three go one per step. The event waits for the last of them, not for the end of
  // emission, and the idle second below must not raise it again.
  for (int i = 0; i < 3; ++i) fx->advanceTime(0.125);
  EXPECT_EQ(fx->numParticles(), 0);
  EXPECT_EQ(completes, 1);
  fx->advanceTime(1.0);
  EXPECT_EQ(completes, 1);
}

TEST_F(ParticleTest, NeverHoldsMoreThanItsCapacityAndStopsOnRequest) {
  auto fx = make(steadyConfig());
  fx->start();  // the configured duration: until stopped
  // Two seconds at eight a second would make sixteen births, but only eight fit. A full emitter
  // drops the surplus and still counts as emitting.
  fx->advanceTime(2.0);
  EXPECT_EQ(fx->numParticles(), 8);
  fx->advanceTime(0.125);
  EXPECT_EQ(fx->numParticles(), 8);
  EXPECT_TRUE(fx->isEmitting());

  fx->stop();
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_EQ(fx->numParticles(), 8);  // the living ones play out
  fx->advanceTime(0.5);
  EXPECT_EQ(fx->numParticles(), 8);
  fx->advanceTime(0.5);
  EXPECT_EQ(fx->numParticles(), 0);

  fx->start(1.0);
  fx->stop(true);
  EXPECT_EQ(fx->numParticles(), 0);
  EXPECT_FALSE(fx->isEmitting());
}

TEST_F(ParticleTest, GravityAndRadialMotion) {
  ParticleConfig c = steadyConfig();
  c.speed = 10.0;
  c.angle = 90.0;  // down
  c.gravityX = 8.0;
  auto fx = make(c);
  fx->start(0.125);
  fx->advanceTime(0.125);  // born at the emitter point
  // Must stay one step: velocity is raised first and then used for the whole step, giving x = 4 *
  // 0.5 = 2. Two steps of 0.25 would give 0.5 + 1.0 = 1.5.
  fx->advanceTime(0.5);
  Rectangle b = fx->bounds();
  // x: 8 * 0.5 * 0.5 (velocity integrated per step: 8 * 0.5 * 0.5 exactly for one step); y: 10 * 0.5.
  EXPECT_NEAR(b.x + b.width / 2, 2.0, 1e-9);
  EXPECT_NEAR(b.y + b.height / 2, 5.0, 1e-9);

  ParticleConfig r = steadyConfig();
  r.type = ParticleConfig::Type::Radial;
  // Eight particles over a 2 s life make four births a second, so a window of 0.25 s yields
  // exactly one.
  r.lifespan = 2.0;
  r.angle = 0.0;
  r.maxRadius = 20.0;
  r.minRadius = 0.0;
  r.rotatePerSecond = 90.0;
  auto radial = make(r);
  radial->start(0.25);
  radial->advanceTime(0.25);
  Rectangle at = radial->bounds();
  EXPECT_NEAR(at.x + at.width / 2, 20.0, 1e-9);
  radial->stop();
  radial->advanceTime(1.0);  // half its life: radius 10, turned 90 degrees
  at = radial->bounds();
  EXPECT_NEAR(at.x + at.width / 2, 0.0, 1e-9);
  EXPECT_NEAR(at.y + at.height / 2, 10.0, 1e-9);
}

TEST_F(ParticleTest, TheGameSetsTheEmitAngleAndTheColours) {
  ParticleConfig c = steadyConfig();
  c.speed = 16.0;
  auto fx = make(c);
  // Radians here, while the configuration's angle is in degrees.
  fx->setEmitAngle(std::numbers::pi);  // to the left
  EXPECT_NEAR(fx->emitAngle(), std::numbers::pi, 1e-12);
  fx->setStartColor({1, 0, 0, 1});
  fx->setEndColor({1, 0, 0, 1});
  fx->start(0.125);
  fx->advanceTime(0.125);
  fx->advanceTime(0.5);  // 8 px to the left of the emitter
  Bitmap f = drawOverGrey(fx);
  EXPECT_TRUE(pixelIs(f, 12, 20, 0xFF0000FF));
  EXPECT_TRUE(pixelIs(f, 20, 20, 0x404040FF));

  // A NaN channel draws as 0.
  fx->setStartColor({std::nan(""), 1, 0, 1});
  fx->setEndColor({std::nan(""), 1, 0, 1});
  fx->start(0.125);
  fx->advanceTime(0.125);
  // Even if the first burst's particle is still drawn, it is 0.625 s old and 10 px to the left,
  // too far to cover this pixel.
  EXPECT_TRUE(pixelIs(drawOverGrey(fx), 20, 20, 0x00FF00FF));
}

TEST_F(ParticleTest, DrawsWithItsBlendFactorsWhateverTheDisplayModeSays) {
  // Additive: half-transparent red adds half its colour to the grey.
  ParticleConfig add = steadyConfig();
  add.blendSource = BlendFactor::SourceAlpha;
  add.blendDestination = BlendFactor::One;
  add.startColor = add.finishColor = {1, 0, 0, 0.5};
  auto fx = make(add);
  fx->setBlendMode(BlendMode::None);
  fx->start(0.125);
  fx->advanceTime(0.125);
  EXPECT_EQ(fx->particleBlendMode(), BlendMode::Add);
  // Red: 0x40 + 0.5 * 0xFF = 64 + 128 = 192 = 0xC0; green and blue gain nothing and stay 0x40.
  EXPECT_TRUE(pixelIs(drawOverGrey(fx), 20, 20, 0xC04040FF));

  // Normal alpha: the transparent edge of the picture keeps the background.
  Bitmap dot(8, 8);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) dot.setPixel(x, y, 0xFFFFFFFF);
  ParticleConfig normal = steadyConfig();
  auto soft = make(normal, Texture::fromBitmap(dot, 1.0, backend.get()));
  soft->setBlendMode(BlendMode::None);
  soft->start(0.125);
  soft->advanceTime(0.125);
  Bitmap f = drawOverGrey(soft);
  // The 8 px picture is drawn at its own size from (16, 16): screen pixel 20 is the dot's opaque
  // pixel 4, screen pixel 16 its empty corner.
  EXPECT_TRUE(pixelIs(f, 20, 20, 0xFFFFFFFF));
  EXPECT_TRUE(pixelIs(f, 16, 16, 0x404040FF));
  EXPECT_EQ(painter->drawCallCount(), 2);  // the background, then every particle at once
}

TEST_F(ParticleTest, AllParticlesGoOutInOneDrawCall) {
  ParticleConfig c = steadyConfig();
  c.maxParticles = 200;
  c.lifespan = 2.0;
  c.speed = 10;
  c.angleVariance = 180;
  auto fx = make(c);
  fx->setRandom(nullptr);  // the emitter's own sequence
  fx->start(1.0);
  // 200 particles over 2 s make 100 a second, so half a second gives about 50; the bound of 40
  // leaves room for rounding in the 1/60 steps.
  for (int i = 0; i < 30; ++i) fx->advanceTime(1.0 / 60);
  EXPECT_GT(fx->numParticles(), 40);
  drawOverGrey(fx);
  EXPECT_EQ(backend->lastFrameDrawCalls(), 2);
}

TEST(ParticleConfig, ReadsTheEditorFormat) {
  ParticleConfig c =
      ParticleConfig::parse(rendertest::readText(rendertest::dataPath("particles/burst.pex")), "burst.pex");
  EXPECT_EQ(c.type, ParticleConfig::Type::Gravity);
  EXPECT_EQ(c.maxParticles, 10);
  EXPECT_DOUBLE_EQ(c.speed, 10);
  EXPECT_DOUBLE_EQ(c.gravityY, 20);
  EXPECT_DOUBLE_EQ(c.finishSize, 4);
  EXPECT_DOUBLE_EQ(c.finishColor.a, 0);
  EXPECT_DOUBLE_EQ(c.duration, -1);
  EXPECT_DOUBLE_EQ(c.emissionRate(), 10);
  EXPECT_EQ(c.blendMode(), BlendMode::Normal);

  ParticleConfig r =
      ParticleConfig::parse(rendertest::readText(rendertest::dataPath("particles/radial.pex")), "radial.pex");
  EXPECT_EQ(r.type, ParticleConfig::Type::Radial);
  EXPECT_DOUBLE_EQ(r.maxRadius, 20);
  EXPECT_DOUBLE_EQ(r.rotatePerSecond, 45);
  EXPECT_DOUBLE_EQ(r.startColor.g, 0.5);
  EXPECT_EQ(r.blendMode(), BlendMode::Add);  // 0x302 written in hex, then 1

  // A document already parsed by the caller must give the same values as the text does.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(rendertest::dataPath("particles/radial.pex").c_str()));
  EXPECT_DOUBLE_EQ(ParticleConfig::fromDocument(doc, "radial").maxRadius, 20);
}

TEST(ParticleConfig, MalformedConfigurationsNameTheFile) {
  struct Case {
    const char* xml;
    // A part of the message expected after the common prefix, not the whole of it.
    const char* fault;
  } cases[] = {
      {"<particleEmitterConfig>\n<speed value=\"fast\"/>\n</particleEmitterConfig>",
       "line 2: <speed> has a bad value 'fast'"},
      {"<particleEmitterConfig>\n<blendFuncSource value=\"7\"/>\n</particleEmitterConfig>",
       "not a blend factor: '7'"},
      {"<particleEmitterConfig><maxParticles value=\"1e9\"/></particleEmitterConfig>",
       "maxParticles must be"},
      {"<particleEmitterConfig><emitterType value=\"2\"/></particleEmitterConfig>",
       "emitterType must be 0 or 1"},
      {"<particleEmitterConfig><startColor red=\"x\"/></particleEmitterConfig>", "bad red 'x'"},
      {"<emitter/>", "no <particleEmitterConfig>"},
      {"<particleEmitterConfig>\n<speed value=\"1\">\n</particleEmitterConfig>", "line 3"},
  };
  // A ready document comes without its text, so lines cannot be counted and the message gives an
  // offset instead.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<particleEmitterConfig><speed value=\"fast\"/></particleEmitterConfig>"));
  EXPECT_NE(errorOf([&] { ParticleConfig::fromDocument(doc, "doc"); }).find("'doc': offset "),
            std::string::npos);
  for (const Case& c : cases) {
    std::string error = errorOf([&] { ParticleConfig::parse(c.xml, "fx.pex"); });
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(error.rfind("cannot read particle configuration 'fx.pex': ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

}  // namespace
