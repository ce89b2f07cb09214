// Heap allocations on the paths a battle frame runs: event dispatch, a steady menu
// frame of the real game on the headless back end. Every operator new of the main
// thread is counted; the figure reported is allocations per iteration ("allocs").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ObjectPool.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/storage/LocalStorage.h"
#include "game/Quorrin.h"
#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/MenuState.h"
#include "game/mvc/view/MainView.h"
#include "game/main/Statics.h"

#include "CountingAllocator.h"

namespace {

// Runs `body` once per iteration and reports the allocations it made per iteration.
template <class Body>
void countAllocations(benchmark::State& state, Body&& body) {
  std::uint64_t total = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    std::uint64_t before = benchalloc::count;
    body();
    total += benchalloc::count - before;
    ++n;
  }
  state.counters["allocs"] = n ? static_cast<double>(total) / static_cast<double>(n) : 0.0;
}

// A chain of sprites `depth` deep, the leaf last.
std::vector<std::shared_ptr<engine::Sprite>> makeChain(int depth) {
  std::vector<std::shared_ptr<engine::Sprite>> chain{std::make_shared<engine::Sprite>()};
  for (int i = 1; i < depth; ++i) chain.push_back(chain.back()->addChild(std::make_shared<engine::Sprite>()));
  return chain;
}

}  // namespace

static void BM_DispatchNoListener(benchmark::State& state) {
  auto sprite = std::make_shared<engine::Sprite>();
  engine::Event event("modelUpdate");
  countAllocations(state, [&] { sprite->dispatchEvent(event); });
}
BENCHMARK(BM_DispatchNoListener);

static void BM_DispatchOneListener(benchmark::State& state) {
  auto sprite = std::make_shared<engine::Sprite>();
  int heard = 0;
  sprite->addEventListener("modelUpdate", [&heard](engine::Event&) { ++heard; });
  engine::Event event("modelUpdate");
  countAllocations(state, [&] { sprite->dispatchEvent(event); });
  benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_DispatchOneListener);

// A listener that captures more than fits in std::function's small buffer.
static void BM_DispatchOneLargeListener(benchmark::State& state) {
  auto sprite = std::make_shared<engine::Sprite>();
  int heard = 0;
  double a = 1, b = 2, c = 3;
  sprite->addEventListener("modelUpdate",
                           [&heard, a, b, c](engine::Event&) { heard += static_cast<int>(a + b + c); });
  engine::Event event("modelUpdate");
  countAllocations(state, [&] { sprite->dispatchEvent(event); });
  benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_DispatchOneLargeListener);

// A bubbling event from the leaf of a five-level chain, one listener on every level.
static void BM_DispatchBubblingFiveLevels(benchmark::State& state) {
  auto chain = makeChain(5);
  int heard = 0;
  for (auto& s : chain) s->addEventListener("touchLike", [&heard](engine::Event&) { ++heard; });
  engine::Event event("touchLike", true);
  countAllocations(state, [&] { chain.back()->dispatchEvent(event); });
  benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_DispatchBubblingFiveLevels);

static void BM_DispatchEventWithNoListener(benchmark::State& state) {
  auto sprite = std::make_shared<engine::Sprite>();
  const std::string type = "removedFromStage";
  countAllocations(state, [&] { sprite->dispatchEventWith(type); });
}
BENCHMARK(BM_DispatchEventWithNoListener);

// A pooled view taken, shown under a layer that is on the stage, taken off and put back.
static void BM_PoolRoundTrip(benchmark::State& state) {
  engine::Stage stage(640, 480);
  auto layer = stage.addChild(std::make_shared<engine::Sprite>());
  engine::ObjectPool<engine::Sprite> pool;
  pool.fill(8);
  int heard = 0;
  pool.forEach(
      [&heard](engine::Sprite& s) { s.addEventListener("hit", [&heard](engine::Event&) { ++heard; }); });
  countAllocations(state, [&] {
    auto view = pool.take();
    layer->addChild(view);
    view->removeFromParent(true);
    pool.put(view);
  });
  benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_PoolRoundTrip);

// The same with views that listen for joining and leaving the stage, as battle views do.
static void BM_PoolRoundTripWithStageListeners(benchmark::State& state) {
  engine::Stage stage(640, 480);
  auto layer = stage.addChild(std::make_shared<engine::Sprite>());
  engine::ObjectPool<engine::Sprite> pool;
  pool.fill(8);
  int heard = 0;
  pool.forEach([&heard](engine::Sprite& s) {
    s.addEventListener(engine::EventType::ADDED_TO_STAGE, [&heard](engine::Event&) { ++heard; });
    s.addEventListener(engine::EventType::REMOVED_FROM_STAGE, [&heard](engine::Event&) { ++heard; });
    s.addChild(std::make_shared<engine::Sprite>())
        ->addEventListener(engine::EventType::ADDED_TO_STAGE, [&heard](engine::Event&) { ++heard; });
  });
  countAllocations(state, [&] {
    auto view = pool.take();
    layer->addChild(view);
    view->removeFromParent(true);
    pool.put(view);
  });
  benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_PoolRoundTripWithStageListeners);

// --- the steady menu frame ------------------------------------------------------------
namespace {
namespace fs = std::filesystem;
using namespace quorrin;

enum class Screen { Welcome, Hero };
enum class Extra { None, EnterFrameListener, DrawEveryFrame };

template <class Done>
bool runUntil(engine::Engine& engine, Done done, int limit = 3000) {
  for (int i = 0; i < limit && !done(); ++i) engine.runtime().advanceFrames(1);
  return done();
}

void tapCentreOf(engine::Engine& engine, const engine::DisplayObject& object) {
  engine::Rectangle b = object.getBounds(nullptr);
  double x = b.x + b.width / 2, y = b.y + b.height / 2;
  engine.headless().injectTouch(1, "began", x, y);
  engine.runtime().advanceFrames(1);
  engine.headless().injectTouch(1, "ended", x, y);
  engine.runtime().advanceFrames(1);
}

// Boots the real game headless at 1280 x 720 to a menu screen, lets it settle, then
// counts the allocations of each frame.
void steadyMenuFrames(benchmark::State& state, Screen screen, Extra extra) {
  fs::path saveDir = fs::temp_directory_path() / "quorrin-bench-alloc";
  fs::remove_all(saveDir);
  Assets::baseDir = fs::path(QUORRIN_ASSETS_DIR).parent_path();
  engine::AudioBackend::setCurrent(std::make_shared<engine::SilentAudio>());
  GameData::reset();
  GameData::useStorage(std::make_shared<engine::LocalStorage>(saveDir));
  const auto config = engine::EngineConfig::headlessAt(1280, 720);
  {
    engine::Engine engine(config);
    registerMenuState();
    Quorrin app(engine);
    bool ready = runUntil(engine, [] {
      MainView* m = MainView::instance;
      return m && m->playButton() && m->playButton()->scale() == 1.0 && !m->fader()->visible();
    });
    if (ready && screen == Screen::Hero) {
      tapCentreOf(engine, *MainView::instance->playButton());
      ready = runUntil(engine, [] {
        MainView* m = MainView::instance;
        return m && m->subView() && Game::currentView == Game::HERO_VIEW && m->subView()->alpha() == 1.0 &&
               !m->fader()->visible() && !m->loadingCircle()->visible();
      });
    }
    if (!ready) state.SkipWithError("the menu screen did not come up");
    // Let the last fades end and every buffer reach its size.
    engine.runtime().advanceFrames(600);
    double passed = 0;
    engine::ListenerId id = 0;
    if (extra == Extra::EnterFrameListener)
      id = engine.stage().addEventListener(engine::EventType::ENTER_FRAME, [&passed](engine::Event& e) {
        if (const double* s = e.dataAs<double>()) passed += *s;
      });
    engine.runtime().advanceFrames(60);
    std::uint64_t drawnBefore = engine.framesDrawn();
    countAllocations(state, [&] {
      if (extra == Extra::DrawEveryFrame) engine.requestRedraw();
      engine.runtime().advanceFrames(1);
    });
    // The share of frames drawn and presented (1: every one).
    state.counters["drawn"] =
        static_cast<double>(engine.framesDrawn() - drawnBefore) / static_cast<double>(state.iterations());
    engine.stage().removeEventListener(engine::EventType::ENTER_FRAME, id);
    benchmark::DoNotOptimize(passed);
  }
  quorrin::Statics::reset();
  fs::remove_all(saveDir);
}
}  // namespace

// The welcome scene: its two flags wave, so most frames are drawn.
static void BM_MenuFrameWelcome(benchmark::State& state) {
  steadyMenuFrames(state, Screen::Welcome, Extra::None);
}
BENCHMARK(BM_MenuFrameWelcome)->Iterations(600);

// The hero screen, where nothing moves.
static void BM_MenuFrameStillHero(benchmark::State& state) {
  steadyMenuFrames(state, Screen::Hero, Extra::None);
}
BENCHMARK(BM_MenuFrameStillHero)->Iterations(600);

static void BM_MenuFrameStillHeroWithEnterFrame(benchmark::State& state) {
  steadyMenuFrames(state, Screen::Hero, Extra::EnterFrameListener);
}
BENCHMARK(BM_MenuFrameStillHeroWithEnterFrame)->Iterations(600);

// The hero screen drawn and presented at every frame anyway.
static void BM_MenuFrameHeroDrawn(benchmark::State& state) {
  steadyMenuFrames(state, Screen::Hero, Extra::DrawEveryFrame);
}
BENCHMARK(BM_MenuFrameHeroDrawn)->Iterations(600);

BENCHMARK_MAIN();
