// The battle frame on the largest fort of each area, against the bare Box2D step of the same world in
// the same run. The real game is booted headless (1280 x 720, real Assets tree) into the first battle
// of "GrassLand" or "Woods"; the fort of the most blocks of that area takes the first fort's place with
// its wave. Particles are on, as on a GPU renderer (the headless back end names itself software, which
// would leave every emitter out).
//
// Settled: the fort asleep with the army standing. Each iteration runs one whole frame, timed part by
// part, then one bare `b2World::Step` (the battle's iterations, no listener) on the same still world.
// After a blast: the fort is placed again and settled for 240 frames (the same random source each
// time), a gunpowder keg set into its middle and lit, every block woken; then either the next whole
// frame is timed part by part, or the next bare step, alternately on states re-created the same way
// (`states` counts the distinct ones seen before the timed step: 1 means all were bitwise the same).
//
// Parts: step (the bridge's step with the battle's contact listener), walk (bodies to views, pools),
// camera, skeletons (the armatures' clock), checks (cover, march, settling, the pursuit of a shot, the
// sudden-death line), juggler (tweens and particles), record (drawing into the headless back end),
// other (input, timers, the other enter-frame listeners). `rest` is the whole frame less the step.
// Times are medians in microseconds. `allocs` counts the main thread's operator new per whole frame.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/generic/Pool.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/UnitView.h"
#include "game/utils/Utilities.h"
#include "tests/e2e/BattleHarness.h"

#include "CountingAllocator.h"
#include "LargestFort.h"

using namespace quorrin;
using battletest::BattleHarness;
using namespace benchfort;
using Clock = std::chrono::steady_clock;

namespace {


// The moments of one frame, in the order they come.
enum Mark {
  FRAME_START,
  INPUT_END,
  LOOP_BEGIN,  // the loop's own parts follow GameView::FramePart
  STEP_END,
  WALK_END,
  CAMERA_END,
  SKELETONS_END,
  CHECKS_END,
  ENTER_FRAME_END,
  ANIMATION_END,
  RENDER_END,
  MARKS
};
std::array<Clock::time_point, MARKS> g_at;

void onPart(GameView::FramePart part) { g_at[LOOP_BEGIN + static_cast<int>(part)] = Clock::now(); }

double us(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

// One timed frame split into its parts.
struct Parts {
  double step = 0, walk = 0, camera = 0, skeletons = 0, checks = 0, juggler = 0, record = 0, other = 0,
         whole = 0;
  std::uint64_t allocs = 0;
};

const char* const AREAS[] = {"GrassLand", "Woods"};

struct Battle {
  std::unique_ptr<BattleHarness> h;
  int area = -1;
  std::size_t fort = 0;
  std::size_t fortBlocks = 0;
};
Battle g_battle;

void placeLargestFort() { placeFort(*g_battle.h, g_battle.fort); }

// The battle of `area`, booted once and kept while that area's benchmarks run.
BattleHarness* battleIn(int area) {
  if (g_battle.area == area) return g_battle.h.get();
  g_battle.h.reset();
  g_battle.area = area;
  reseed();
  auto h = std::make_unique<BattleHarness>(1280, 720, armyRecord);
  if (!h->bootToWelcome()) return nullptr;
  Game::instance->usingGPU = true;  // before the pools are filled: their particles get emitters
  if (!h->enterBattle(area == 1) || !h->waitForScene()) return nullptr;
  if (!h->runUntil([] { return !BattleHarness::model()->unitsMoving && BattleHarness::model()->heroTurn; },
                   3000))
    return nullptr;
  g_battle.h = std::move(h);
  g_battle.fort = largestFort();
  g_battle.fortBlocks = blocksOf(*Assets::forts[g_battle.fort]);
  placeLargestFort();
  g_battle.h->frames(600);
  auto& runtime = g_battle.h->engine->runtime();
  // After the engine's own handlers of each phase, so each marks that phase's end.
  runtime.addFrameHandler(engine::Runtime::Phase::Input, [](double) { g_at[INPUT_END] = Clock::now(); });
  runtime.addFrameHandler(engine::Runtime::Phase::EnterFrame,
                          [](double) { g_at[ENTER_FRAME_END] = Clock::now(); });
  runtime.addFrameHandler(engine::Runtime::Phase::Animation,
                          [](double) { g_at[ANIMATION_END] = Clock::now(); });
  runtime.addFrameHandler(engine::Runtime::Phase::Render, [](double) { g_at[RENDER_END] = Clock::now(); });
  return g_battle.h.get();
}

Parts timedFrame() {
  GameView::partDone = onPart;
  g_at.fill(Clock::time_point{});
  std::uint64_t before = benchalloc::count;
  // QUORRIN_ALLOC_TRACE=1 prints a backtrace of every allocation of a timed frame.
  benchalloc::traceSites = std::getenv("QUORRIN_ALLOC_TRACE") != nullptr;
  g_at[FRAME_START] = Clock::now();
  g_battle.h->frames(1);
  Parts p;
  p.allocs = benchalloc::count - before;
  benchalloc::traceSites = false;
  GameView::partDone = nullptr;
  if (g_at[CHECKS_END] == Clock::time_point{}) return p;  // the loop did not run
  p.step = us(g_at[LOOP_BEGIN], g_at[STEP_END]);
  p.walk = us(g_at[STEP_END], g_at[WALK_END]);
  p.camera = us(g_at[WALK_END], g_at[CAMERA_END]);
  p.skeletons = us(g_at[CAMERA_END], g_at[SKELETONS_END]);
  p.checks = us(g_at[SKELETONS_END], g_at[CHECKS_END]);
  p.juggler = us(g_at[ENTER_FRAME_END], g_at[ANIMATION_END]);
  p.record = us(g_at[ANIMATION_END], g_at[RENDER_END]);
  p.other = us(g_at[FRAME_START], g_at[LOOP_BEGIN]) + us(g_at[CHECKS_END], g_at[ENTER_FRAME_END]);
  p.whole = us(g_at[FRAME_START], g_at[RENDER_END]);
  return p;
}

// b2World::Step with the battle's iterations and ClearForces, straight on Box2D, the listener out
// (it would ask the bridge for changes that Box2D forbids outside the bridge's step).
double bareStep() {
  engine::PhysicsWorld& bridge = *GameModel::world;
  b2World& world = bridge.box2d();
  b2ContactListener* listener = world.GetContactManager().m_contactListener;
  bridge.setContactListener(nullptr);
  auto t0 = Clock::now();
  world.Step(engine::PhysicsWorld::TIME_STEP, bridge.settings().velocityIterations,
             bridge.settings().positionIterations);
  world.ClearForces();
  double took = us(t0, Clock::now());
  bridge.setContactListener(listener);
  return took;
}

// Every body's place, speed and sleep, so that re-created states can be told apart.
std::uint64_t worldHash() {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  for (b2Body* body = GameModel::world->box2d().GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() == b2_staticBody) continue;
    b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
    float a = body->GetAngle(), w = body->GetAngularVelocity();
    bool awake = body->IsAwake(), enabled = body->IsEnabled();
    mix(&p, sizeof p), mix(&v, sizeof v), mix(&a, sizeof a), mix(&w, sizeof w);
    mix(&awake, sizeof awake), mix(&enabled, sizeof enabled);
  }
  return hash;
}

void blastTheFort() { blastFort(*g_battle.h, g_battle.fort); }

// Living particles on the battle's layers.
int livingParticles() {
  int n = 0;
  for (const auto& layer : {GameView::instance->mainLayer, GameView::instance->blocksLayer})
    for (int i = 0; i < layer->numChildren(); ++i)
      if (auto* fx = dynamic_cast<engine::ParticleSystem*>(layer->getChildAt(i).get()))
        n += fx->numParticles();
  return n;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void report(benchmark::State& state, const std::vector<Parts>& frames, const std::vector<double>& bare) {
  auto column = [&frames](double Parts::*field) {
    std::vector<double> v;
    for (const auto& p : frames) v.push_back(p.*field);
    return median(v);
  };
  std::vector<double> rest;
  std::uint64_t allocs = 0, most = 0;
  for (const auto& p : frames) {
    rest.push_back(p.whole - p.step);
    allocs += p.allocs;
    most = std::max(most, p.allocs);
  }
  state.counters["step"] = column(&Parts::step);
  state.counters["walk"] = column(&Parts::walk);
  state.counters["camera"] = column(&Parts::camera);
  state.counters["skeletons"] = column(&Parts::skeletons);
  state.counters["checks"] = column(&Parts::checks);
  state.counters["juggler"] = column(&Parts::juggler);
  state.counters["record"] = column(&Parts::record);
  state.counters["other"] = column(&Parts::other);
  state.counters["whole"] = column(&Parts::whole);
  state.counters["rest"] = median(rest);
  state.counters["bareStep"] = median(bare);
  if (!bare.empty()) {
    state.counters["bareStepMin"] = *std::min_element(bare.begin(), bare.end());
    state.counters["bareStepMax"] = *std::max_element(bare.begin(), bare.end());
  }
  if (!frames.empty()) {
    auto [low, high] = std::minmax_element(frames.begin(), frames.end(),
                                           [](const Parts& a, const Parts& b) { return a.step < b.step; });
    state.counters["stepMin"] = low->step;
    state.counters["stepMax"] = high->step;
  }
  state.counters["allocs"] =
      frames.empty() ? 0.0 : static_cast<double>(allocs) / static_cast<double>(frames.size());
  state.counters["mostAllocs"] = static_cast<double>(most);
  GameModel& m = *BattleHarness::model();
  state.counters["blocks"] = static_cast<double>(g_battle.fortBlocks);
  state.counters["bodies"] = static_cast<double>(GameModel::world->box2d().GetBodyCount());
  state.counters["units"] = static_cast<double>(m.friendlyUnits.size() + m.enemyUnits.size());
  if (auto* headless = dynamic_cast<engine::HeadlessBackend*>(g_battle.h->engine->backend())) {
    state.counters["drawCalls"] = headless->lastFrameDrawCalls();
    state.counters["triangles"] = static_cast<double>(headless->lastFrameTriangles());
  }
  state.SetLabel(std::string(AREAS[g_battle.area]) + " Fort" + std::to_string(g_battle.fort + 1));
}

}  // namespace

// The fort asleep, the army standing: one whole frame, then the bare step of the same still world.
static void BM_SettledFrame(benchmark::State& state, int area) {
  if (!battleIn(area)) return state.SkipWithError("the battle did not start");
  std::vector<Parts> frames;
  std::vector<double> bare;
  int awake = 0;
  for (auto _ : state) {
    Parts p = timedFrame();
    state.SetIterationTime(p.whole / 1e6);
    frames.push_back(p);
    bare.push_back(bareStep());
  }
  for (b2Body* b = GameModel::world->box2d().GetBodyList(); b; b = b->GetNext())
    if (b->GetType() != b2_staticBody && b->IsEnabled() && b->IsAwake()) ++awake;
  report(state, frames, bare);
  state.counters["awakeBodies"] = awake;
}

// The frame right after the keg went off: the whole frame and the bare step on alternate re-creations.
static void BM_BlastFrame(benchmark::State& state, int area) {
  if (!battleIn(area)) return state.SkipWithError("the battle did not start");
  std::vector<Parts> frames;
  std::vector<double> bare;
  std::vector<std::uint64_t> states;
  std::vector<double> particles;
  for (auto _ : state) {
    state.PauseTiming();
    blastTheFort();
    states.push_back(worldHash());
    bare.push_back(bareStep());
    blastTheFort();
    states.push_back(worldHash());
    state.ResumeTiming();
    Parts p = timedFrame();
    state.SetIterationTime(p.whole / 1e6);
    frames.push_back(p);
    particles.push_back(livingParticles());
  }
  report(state, frames, bare);
  state.counters["particles"] = median(particles);
  std::sort(states.begin(), states.end());
  state.counters["states"] = static_cast<double>(std::unique(states.begin(), states.end()) - states.begin());
}
// Registered area by area, so that each area's battle is booted once.
int main(int argc, char** argv) {
  for (int area = 0; area < 2; ++area) {
    const std::string name = AREAS[area];
    benchmark::RegisterBenchmark(("BM_SettledFrame/" + name).c_str(), BM_SettledFrame, area)
        ->Iterations(600)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_BlastFrame/" + name).c_str(), BM_BlastFrame, area)
        ->Iterations(20)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_battle.h.reset();
  Utilities::resetRandomSource();
  return 0;
}
