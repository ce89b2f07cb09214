// What a battle costs beyond its frame time, through the real game on the headless back end with the
// real Assets tree: heap allocations per steady battle frame (the army standing, the fort settled,
// idle animations running; and a shot in flight), the battle's entry (from the attack to the scene
// built: the asset chain, the twenty forts, the pool fill), and the process's peak memory over a
// whole battle state. Every operator new of the main thread is counted ("allocs" per frame).
// Run the memory benchmark alone in its own process: max RSS is the process's, not the benchmark's.
// QUORRIN_ALLOC_TRACE=1 prints a backtrace of every allocation counted in a steady stretch.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <sys/resource.h>
#include <unistd.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/audio/SilentAudio.h"
#include "engine/input/TouchProcessor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/LocalStorage.h"
#include "game/Quorrin.h"
#include "game/generic/GameData.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/generic/Trajectory.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/mvc/BattleState.h"
#include "game/mvc/MenuState.h"
#include "game/mvc/controller/UnitController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AimView.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"

#include "CountingAllocator.h"
#include "ProcessMemory.h"

// Where the counted allocations come from, printed while a stretch is traced.

using namespace quorrin;
namespace fs = std::filesystem;

namespace {

// The real game booted headless at one size to the hero screen, as the player comes to it; the
// battle entered from the area screen's attack and left through the leave-area window's yes.
struct Session {
  std::unique_ptr<battletest::BattleHarness> h;
  engine::Engine* engine = nullptr;
  bool booted = false;

  void frames(int n) { h->frames(n); }
  template <class Done>
  bool runUntil(Done done, int limit) {
    return h->runUntil(done, limit);
  }

  // `woods`: a record with "Woods" open, and its battle attacked in place of "GrassLand"'s.
  Session(int width, int height, bool woods = false)
      : h(std::make_unique<battletest::BattleHarness>(width, height, woods ? openWoods : nullptr)),
        woods(woods) {
    engine = h->engine.get();
    booted = h->bootToHero();
  }
  bool woods = false;

  static void openWoods(const fs::path& home) {
    GameData::reset();
    GameData::useStorage(std::make_shared<engine::LocalStorage>(home));
    GameData::levels[1].locked = false;
    GameData::saveToDisk();
    GameData::reset();
  }

  // The area screen, then the attack of "GrassLand" (or "Woods") with the hero and four soldiers (untimed).
  bool toArea() {
    if (Game::currentView != Game::AREA_VIEW) {
      h->tap(*battletest::BattleHarness::menu()->tab(MainView::AREA_TAB), 0);
      if (!h->waitForScreen(Game::AREA_VIEW)) return false;
    }
    GameData::units = {5, 4, 3, 2};
    auto* area = dynamic_cast<AreaView*>(battletest::BattleHarness::menu()->subView().get());
    if (area && woods && GameData::selectedLevel != "Woods") {
      // The film dragged one area on, as the player's finger does.
      const engine::Point from =
          battletest::BattleHarness::centreOf(*area->levelSprites()[0]->getChildByName("cover"));
      const double dx = -300 * Quorrin::scaleFactor.x;
      h->touch(engine::TouchProcessor::MOUSE_ID, "began", from);
      frames(1);
      for (int i = 1; i <= 6; ++i) {
        h->touch(engine::TouchProcessor::MOUSE_ID, "moved", {from.x + dx * i / 6, from.y});
        frames(1);
      }
      h->touch(engine::TouchProcessor::MOUSE_ID, "ended", {from.x + dx, from.y});
      frames(181);
      if (GameData::selectedLevel != "Woods") return false;
    }
    return area != nullptr;
  }

  // From the attack to the scene built.
  bool attack() {
    auto* area = dynamic_cast<AreaView*>(battletest::BattleHarness::menu()->subView().get());
    h->tap(*area->attackButton());
    return runUntil([] { return GameView::instance && GameView::instance->camera; }, 3000);
  }

  bool enter() { return toArea() && attack(); }

  // Back to the menu as the leave-area window's yes does, until the area screen is up again.
  bool leave() {
    if (GameModel::instance) GameModel::instance->closeLeaveAreaWindow(true);
    if (!runUntil([] { return Game::currentState == Game::MAIN_STATE && !GameModel::instance; }, 3000))
      return false;
    frames(60);
    return h->waitForScreen(Game::AREA_VIEW) || toArea();
  }

  // Until the army stands and the hero's turn is on.
  static bool heroReady() {
    GameModel* m = GameModel::instance;
    return m && !m->unitsMoving && m->heroTurn && !m->friendlyUnits.empty() && !m->blocks.empty();
  }

  // The hero aims through a touch at the middle of the fort and lets go.
  void shoot() {
    GameModel& m = *GameModel::instance;
    UnitView* hero = m.friendlyUnits[0];
    BlockView* target = m.blocks[m.blocks.size() / 2];
    Trajectory solver(GameModel::gravity.y);
    solver.calculateVelocityAndAngle({hero->x() / 30, (hero->y() - 40) / 30},
                                     {target->x() / 30, target->y() / 30}, 50, std::acos(0.0) / 2);
    engine::Rectangle b = hero->getBounds(nullptr);
    const engine::Point grab{b.x + b.width / 2, b.y + b.height / 2};
    h->touch(1, "began", grab);
    frames(40);
    const bool touched = hero->aimView() != nullptr;
    if (!touched) {
      hero->model()->animate("readyAim");
      hero->model()->showAim();
      frames(40);
    }
    if (AimView* aim = hero->aimView(); aim && touched) {
      const double length = solver.getVelocity() / 50 * hero->controller()->maxDistance;
      const engine::Point orb = aim->getUnitOrbPosition();
      const engine::Point to = aim->localToGlobal(
          {orb.x - length * std::cos(solver.getAngle()), orb.y - length * std::sin(solver.getAngle())});
      for (int i = 1; i <= 8; ++i) {
        h->touch(1, "moved", {grab.x + (to.x - grab.x) * i / 8, grab.y + (to.y - grab.y) * i / 8});
        frames(1);
      }
      h->touch(1, "ended", to);
    } else {
      hero->model()->movingPartRotation = solver.getAngle();
      hero->model()->shoot({solver.getVelocity() * std::cos(solver.getAngle()),
                            solver.getVelocity() * std::sin(solver.getAngle())});
      hero->model()->hideAim();
      hero->deselectUnit();
    }
  }
};

// Counts the allocations of `frames` frames, one per iteration, and reports the mean and the most in one.
void countFrames(benchmark::State& state, Session& s) {
  const bool trace = std::getenv("QUORRIN_ALLOC_TRACE") != nullptr;
  std::uint64_t total = 0, most = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    benchalloc::traceSites = trace;
    std::uint64_t before = benchalloc::count;
    s.frames(1);
    std::uint64_t made = benchalloc::count - before;
    benchalloc::traceSites = false;
    total += made;
    if (made > most) most = made;
    ++n;
  }
  state.counters["allocs"] = n ? static_cast<double>(total) / static_cast<double>(n) : 0.0;
  state.counters["mostInOneFrame"] = static_cast<double>(most);
}

}  // namespace

// The army standing before the fort on the hero's turn: the fort asleep, idle animations and the HUD
// running. Counted after the army's march and ten seconds of standing. `woods`: the first battle of "Woods".
static void BM_SteadyFrameStanding(benchmark::State& state) {
  Session s(1280, 720, state.range(0) != 0);
  if (!s.booted || !s.enter() || !s.runUntil(Session::heroReady, 3000)) {
    state.SkipWithError("the battle did not start");
    return;
  }
  s.frames(600);
  countFrames(state, s);
  state.counters["bodies"] = static_cast<double>(GameModel::world->box2d().GetBodyCount());
}
BENCHMARK(BM_SteadyFrameStanding)
    ->ArgName("woods")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

// The hero's shot in flight toward the fort: counted from the fifth frame after the release (the shot
// taken from its pool and launched) until it first touches something; then the second after the hit
// (sounds, damage, debris) counted apart, as the frames of an event rather than steady ones.
bool shotTouching() {
  GameModel* m = GameModel::instance;
  if (!m || m->projectiles.empty()) return true;
  b2Body* body = m->projectiles.front()->body();
  if (!body) return true;
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
    if (e->contact->IsTouching()) return true;
  return false;
}

static void BM_SteadyFrameShotInFlight(benchmark::State& state) {
  Session s(1280, 720, state.range(0) != 0);
  if (!s.booted || !s.enter() || !s.runUntil(Session::heroReady, 3000)) {
    state.SkipWithError("the battle did not start");
    return;
  }
  s.frames(600);
  const bool trace = std::getenv("QUORRIN_ALLOC_TRACE") != nullptr;
  for (auto _ : state) {
    s.shoot();
    s.frames(5);
    // The frame whose step makes the first touch is the hit's, not the flight's: left out.
    std::vector<std::uint64_t> perFrame;
    perFrame.reserve(700);
    while (!shotTouching() && perFrame.size() < 600) {
      if (trace) [[maybe_unused]]
        auto w = write(2, "=== flight frame\n", 17);
      benchalloc::traceSites = trace;
      std::uint64_t before = benchalloc::count;
      s.frames(1);
      std::uint64_t made = benchalloc::count - before;
      benchalloc::traceSites = false;
      perFrame.push_back(made);
    }
    std::uint64_t hitFrame = 0;
    if (!perFrame.empty() && shotTouching()) {
      hitFrame = perFrame.back();
      perFrame.pop_back();
    }
    std::uint64_t total = 0, most = 0;
    for (std::uint64_t made : perFrame) total += made, most = std::max(most, made);
    const double flight = static_cast<double>(perFrame.size());
    std::uint64_t before = benchalloc::count;
    s.frames(60);
    state.counters["flightFrames"] = flight;
    state.counters["allocs"] = flight > 0 ? static_cast<double>(total) / flight : 0.0;
    state.counters["mostInOneFrame"] = static_cast<double>(most);
    state.counters["allocsInTheHitFrame"] = static_cast<double>(hitFrame);
    state.counters["allocsInTheSecondAfterTheHit"] = static_cast<double>(benchalloc::count - before);
  }
}
BENCHMARK(BM_SteadyFrameShotInFlight)
    ->ArgName("woods")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One object of each pool category taken from the battle's pools and put back, twice over for each so
// that the second put-back (a double one) is refused; nothing is made, so nothing may be allocated.
static void BM_PoolRoundTrip(benchmark::State& state) {
  Session s(1280, 720, false);
  if (!s.booted || !s.enter() || !s.runUntil(Session::heroReady, 3000) || !Pool::instance) {
    state.SkipWithError("the battle did not start");
    return;
  }
  Pool& pool = *Pool::instance;
  std::uint64_t total = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    std::uint64_t before = benchalloc::count;
    auto* block = pool.takeBlock("STONE");
    auto* unit = pool.takeUnit("EnemyUnit3");
    auto* projectile = pool.takeProjectile("Projectile2");
    auto* particle = pool.takeParticle("dust");
    if (!block || !unit || !projectile || !particle) {
      state.SkipWithError("a list was empty");
      return;
    }
    for (int twice = 0; twice < 2; ++twice) {
      pool.putBack("STONE", block);
      pool.putBack("EnemyUnit3", unit);
      pool.putBack("Projectile2", projectile);
      pool.putBack("dust", particle);
    }
    total += benchalloc::count - before;
    ++n;
  }
  state.counters["allocs"] = n ? static_cast<double>(total) / static_cast<double>(n) : 0.0;
  state.counters["pooled"] = static_cast<double>(pool.ownedCount());
}
BENCHMARK(BM_PoolRoundTrip);

// From the attack to the scene built (the asset chain, the twenty forts, the pool fill, the set-up),
// entered from the menu and left again between iterations; `frames` is the frames it took. The
// second argument attacks "Woods" in place of "GrassLand".
static void BM_BattleEntry(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  Session s(width, width * 9 / 16, state.range(1) != 0);
  if (!s.booted) {
    state.SkipWithError("the game did not boot");
    return;
  }
  int frames = 0;
  double first = -1;
  for (auto _ : state) {
    if (!s.toArea()) {
      state.SkipWithError("the area screen did not come up");
      return;
    }
    std::uint64_t start = s.engine->runtime().frameCount();
    auto t0 = std::chrono::steady_clock::now();
    bool built = s.attack();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(took);
    if (first < 0) first = took;
    frames = static_cast<int>(s.engine->runtime().frameCount() - start);
    if (!built) {
      state.SkipWithError("the scene was not built");
      return;
    }
    state.counters["rssInBattleMB"] = benchmem::residentMB();
    state.PauseTiming();
    s.leave();
    state.counters["rssBackInMenuMB"] = benchmem::residentMB();
    if (std::getenv("QUORRIN_RSS_TRACE"))
      std::fprintf(stderr, "entry %.0f ms: %.1f MB in battle, %.1f MB back in the menu, %.1f MB peak\n",
                   took * 1000, state.counters["rssInBattleMB"].value,
                   state.counters["rssBackInMenuMB"].value, benchmem::peakRssMB());
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["firstMs"] = first * 1000;
  state.counters["maxRssMB"] = benchmem::peakRssMB();
}
BENCHMARK(BM_BattleEntry)
    ->ArgNames({"width", "woods"})
    ->Args({1280, 0})
    ->Args({1920, 0})
    ->Args({1280, 1})
    ->Args({1920, 1})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A whole battle state: the entry, then turns played (the hero shoots at the fort, the enemies answer)
// for `turns` of the hero's turns or about a minute and a half of frames each, then the way back.
static void BM_BattlePeakMemory(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Session s(width, width * 9 / 16);
    if (!s.booted || !s.enter()) {
      state.SkipWithError("the battle did not start");
      return;
    }
    state.counters["rssAtSceneMB"] = benchmem::peakRssMB();
    int turns = 0;
    for (int t = 0; t < 12; ++t) {
      if (!s.runUntil(Session::heroReady, 6000)) break;
      s.frames(30);
      s.shoot();
      s.runUntil([] { return !GameModel::instance || !GameModel::instance->heroTurn; }, 3000);
      ++turns;
    }
    state.counters["turns"] = turns;
    state.counters["battlesWon"] = GameModel::instance ? GameModel::instance->totalBattlesWon : -1;
    s.leave();
  }
  state.counters["maxRssMB"] = benchmem::peakRssMB();
}
BENCHMARK(BM_BattlePeakMemory)->Arg(1280)->Arg(1920)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
