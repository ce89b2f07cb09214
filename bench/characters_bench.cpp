// The battle's moving pictures on the headless back end: 25 armatures animating and
// 20 emitters bursting, advanced and drawn (recorded, not rasterised) once per frame.
// Heap allocations are counted by replacing operator new; the figure reported is the
// allocations per frame after the first simulated second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/Juggler.h"
#include "engine/display/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/skeleton/WorldClock.h"

#include "CountingAllocator.h"

namespace {

constexpr int ARMATURES = 25, EMITTERS = 20;
// Simulated seconds per step, so the 60 warm-up steps in run() add up to one second.
constexpr double FRAME = 1.0 / 60.0;
// The order matters: rigXml() picks parents by index, and Scene lays out the atlas regions by the
// same index. Each name serves as texture, bone, slot, display and region at once.
const char* const BONES[15] = {"Torso",     "Head",      "ArmUpperR", "ArmLowerR", "HandR",
                               "ArmUpperL", "ArmLowerL", "HandL",     "LegUpperR", "LegLowerR",
                               "FootR",     "LegUpperL", "LegLowerL", "FootL",     "Weapon"};

// A 15-bone rig in the characters' shape: a looping march and a one-shot release.
std::string rigXml() {
  std::string xml = "<skeleton name=\"Skeleton\"><textures>";
  for (const char* b : BONES) xml += "<texture name=\"" + std::string(b) + "\" pivotX=\"8\" pivotY=\"4\"/>";
  xml += "</textures><armature name=\"Characters/Unit1\">";
  for (int i = 0; i < 15; ++i) {
    // Arms, head and weapon hang straight off the torso, while each leg is a chain of three. Index
    // 8 gives 8 % 3 == 2, so LegUpperR goes to Torso; 9 and 10 take the bone before them; 11
    // starts the other leg.
    const char* parent = i == 0 ? "" : (i < 8 || i == 14 ? "Torso" : (i % 3 == 2 ? "Torso" : BONES[i - 1]));
    xml += "<bone name=\"" + std::string(BONES[i]) + "\" parent=\"" + parent + "\" x=\"" +
           std::to_string(i % 5 - 2) + "\" y=\"" + std::to_string(i * 3 - 20) + "\"/>";
  }
  for (const char* b : BONES)
    xml += "<slot name=\"" + std::string(b) + "\" bone=\"" + b + "\" display=\"" + b + "\"/>";
  // Both animations share the same keys and differ only in name and looping. The first and last
  // keys hold the same rotation, so the loop closes without a jump.
  for (const char* anim : {"run", "release"}) {
    const bool loop = std::string(anim) == "run";
    xml += "<animation name=\"" + std::string(anim) + "\" duration=\"0.6\" loop=\"" +
           (loop ? "true" : "false") + "\">";
    for (const char* b : BONES)
      xml += "<timeline bone=\"" + std::string(b) +
             "\"><key t=\"0\" rotation=\"-20\" ease=\"easeInOut\"/><key t=\"0.3\" rotation=\"20\" y=\"2\" "
             "ease=\"easeInOut\"/><key t=\"0.6\" rotation=\"-20\"/></timeline>";
    xml += "</animation>";
  }
  return xml + "</armature></skeleton>";
}

// The backend is declared first because the painter is built from it and the textures are given
// its address; members are destroyed in reverse order, so it goes last.
struct Scene {
  engine::HeadlessBackend backend{1280, 720};
  engine::Painter painter{backend};
  engine::SkeletonFactory factory;
  engine::WorldClock clock;
  engine::Juggler juggler;
  engine::Sprite root;
  std::vector<std::shared_ptr<engine::Armature>> armatures;
  std::vector<std::shared_ptr<engine::ParticleSystem>> emitters;
  long frame = 0;
  bool shoot;

  explicit Scene(bool shootNow) : shoot(shootNow) {
    engine::Bitmap pixels(256, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 256; ++x) pixels.setPixel(x, y, 0xC08040FF);
    auto atlas = std::make_shared<engine::TextureAtlas>(engine::Texture::fromBitmap(pixels, 1.0, &backend));
    // Eight 32-pixel cells per row fill the 256 x 64 bitmap in two rows. Index 14 lands at x =
    // 192, y = 32; i / 8 must stay an integer division to pick the row.
    for (int i = 0; i < 15; ++i) atlas->addRegion(BONES[i], {(i % 8) * 32.0, (i / 8) * 32.0, 16, 32});
    factory.addSkeletonData(engine::SkeletonData::parse(rigXml(), "bench.xml"), "Skeleton");
    factory.addTextureAtlas(atlas, "Characters");
    for (int i = 0; i < ARMATURES; ++i) {
      auto a = factory.buildArmature("Characters/Unit1");
      a->display()->setPosition(60 + (i % 10) * 120, 150 + (i / 10) * 200);
      a->display()->setScale(16.0 / 9.0);
      // Odd units are mirrored by a negative horizontal scale, which replaces only the x part set
      // just above.
      if (i % 2) a->display()->setScaleX(-16.0 / 9.0);
      a->play("run");
      // A finished shot goes back to marching, as the units do.
      engine::Armature* raw = a.get();
      // The raw pointer stays valid after the move below, since the vector then holds the armature
      // for the scene's lifetime.
      a->addEventListener("complete", [raw](engine::Event&) { raw->play("run"); });
      clock.add(a);
      root.addChild(a->display());
      armatures.push_back(std::move(a));
    }
    engine::ParticleConfig config;
    config.maxParticles = 60;
    config.lifespan = 0.6;
    config.lifespanVariance = 0.2;
    config.speed = 200;
    config.speedVariance = 80;
    config.angleVariance = 180;
    config.gravityY = 400;
    config.startSize = 12;
    config.finishSize = 4;
    config.finishColor.a = 0;
    config.blendDestination = engine::BlendFactor::One;
    auto dot = engine::Texture::empty(8, 8, 1.0, 0xFFFFFFFF, &backend);
    for (int i = 0; i < EMITTERS; ++i) {
      auto e = std::make_shared<engine::ParticleSystem>(config, dot);
      e->setPosition(64 + (i % 10) * 120, 500 + (i / 10) * 100);
      e->setBlendMode(engine::BlendMode::None);
      // The juggler advances the emitter and the root draws it, so it has to be added to both.
      juggler.add(e);
      root.addChild(e);
      emitters.push_back(std::move(e));
    }
  }

  void step() {
    ++frame;
    // Every emitter bursts again once it has played out; every so often a unit shoots.
    for (auto& e : emitters)
      if (!e->isEmitting() && e->numParticles() == 0) e->start(0.1);
    // Shots pass from unit to unit: frame 30 picks index 1, frame 60 index 2, frame 750 index 0
    // again. A unit's turn returns after 750 frames, long after its 0.6 s release has ended.
    if (shoot && frame % 30 == 0)
      armatures[static_cast<std::size_t>(frame / 30 % ARMATURES)]->play("release");
    // Time moves by a fixed amount whatever the machine's speed, and both clocks move before
    // drawing, so the frame shows the new state.
    clock.advanceTime(FRAME);
    juggler.advanceTime(FRAME);
    painter.beginFrame(0x203040);
    root.renderWithState(painter);
    painter.endFrame();
  }
};

void run(benchmark::State& state, bool shoot) {
  Scene scene(shoot);
  for (int i = 0; i < 60; ++i) scene.step();  // the first second fills every buffer
  // Taken after the warm-up, so building the scene and filling its buffers stay out of the figure.
  long before = static_cast<long>(benchalloc::count);
  long frames = 0;
  for (auto _ : state) {
    scene.step();
    ++frames;
  }
  // Read before any counter is stored, because inserting into the counters map allocates too.
  const long allocated = static_cast<long>(benchalloc::count) - before;
  state.counters["allocsPerFrame"] = frames ? static_cast<double>(allocated) / frames : 0.0;
  state.counters["drawCalls"] = scene.painter.drawCallCount();
  // A snapshot after the last frame, not an average, so it depends on where the bursts stood when
  // the loop ended.
  int particles = 0;
  for (auto& e : scene.emitters) particles += e->numParticles();
  state.counters["particles"] = particles;
}

// Marching and bursting only.
void BM_ArmaturesAndEmitters(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_ArmaturesAndEmitters)->Unit(benchmark::kMicrosecond);

// The same with a shot every half second, whose end dispatches "complete" to a handler.
void BM_ArmaturesAndEmittersWithCompletions(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ArmaturesAndEmittersWithCompletions)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
