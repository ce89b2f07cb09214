// The battle's frame loop on the headless back end with the real Assets tree: the largest fort of
// "GrassLand" standing in the first battle area with its wave, and the hero with four soldiers.
// BM_BattleFrame is one whole frame of the game (the battle loop, the HUD, tweens, the headless
// draw); BM_BattleStep is the battle's physics step alone through the bridge; BM_BareBox2DStep
// is b2World::Step and ClearForces straight on the same world. Each runs at rest (the fort
// asleep, as it stands between shots) and awake (every body woken before each frame).
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <filesystem>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/audio/SilentAudio.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/LocalStorage.h"
#include "game/Quorrin.h"
#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/BattleState.h"
#include "game/mvc/MenuState.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/UnitView.h"
#include "game/main/Statics.h"

using namespace quorrin;
namespace fs = std::filesystem;

namespace {

// One booted game in its first battle, shared by every benchmark of the run.
struct Battle {
  fs::path home = fs::temp_directory_path() / "quorrin-bench-battle-loop";
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<Quorrin> app;
  std::size_t largestFort = 0;
  bool ready = false;

  void frames(int n) { engine->runtime().advanceFrames(n); }
  template <class Done>
  bool runUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  Battle() {
    fs::remove_all(home);
    quorrin::Statics::reset();
    GameData::useStorage(std::make_shared<engine::LocalStorage>(home));
    Assets::baseDir = fs::path(QUORRIN_ASSETS_DIR).parent_path();
    engine::AudioBackend::setCurrent(std::make_shared<engine::SilentAudio>());
    const auto config = engine::EngineConfig::headlessAt(1280, 720);
    engine = std::make_unique<engine::Engine>(config);
    registerMenuState();
    registerBattleState();
    app = std::make_unique<Quorrin>(*engine);
    if (!runUntil([] { return Game::currentState == Game::MAIN_STATE; }, 3000)) return;
    frames(30);
    GameData::units = {5, 4, 3, 2};
    GameData::selectedLevelIdx = 0;
    GameData::selectedLevel = "GrassLand";
    Game::instance->changeState(Game::GAME_STATE);
    if (!runUntil([] { return GameView::instance && GameView::instance->camera; }, 3000)) return;
    GameModel& m = *GameModel::instance;
    if (!runUntil([&m] { return !m.unitsMoving && m.heroTurn; }, 3000)) return;

    // The fort of the most objects takes the place of the first.
    for (std::size_t i = 0; i < Assets::forts.size(); ++i) {
      auto count = [](const pugi::xml_document& d) {
        std::size_t n = 0;
        for ([[maybe_unused]] auto o : d.document_element().children("object")) ++n;
        return n;
      };
      if (count(*Assets::forts[i]) > count(*Assets::forts[largestFort])) largestFort = i;
    }
    while (!m.blocks.empty()) m.poolBlock(m.blocks.front());
    for (auto* enemy : m.enemyUnits) m.poolUnit(enemy);
    m.currentFort = static_cast<std::int32_t>(largestFort) + 1;
    m.placeFort();
    m.spawnEnemies();
    // Let it come to rest.
    frames(600);
    ready = true;
  }

  ~Battle() {
    app.reset();
    quorrin::Statics::reset();
    engine::AudioBackend::setCurrent(nullptr);
    engine.reset();
    fs::remove_all(home);
  }
};

Battle& battle() {
  static Battle b;
  return b;
}

void wakeAll() {
  for (b2Body* body = GameModel::world->box2d().GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
  }
}

void label(benchmark::State& state) {
  GameModel& m = *GameModel::instance;
  state.counters["blocks"] = static_cast<double>(m.blocks.size());
  state.counters["units"] = static_cast<double>(m.friendlyUnits.size() + m.enemyUnits.size());
  state.counters["bodies"] = static_cast<double>(GameModel::world->box2d().GetBodyCount());
  state.SetLabel("fort " + std::to_string(battle().largestFort + 1));
}

bool check(benchmark::State& state) {
  if (battle().ready && GameModel::instance && GameModel::world) return true;
  state.SkipWithError("the battle did not start");
  return false;
}

}  // namespace

static void BM_BattleFrame(benchmark::State& state) {
  if (!check(state)) return;
  bool awake = state.range(0) != 0;
  for (auto _ : state) {
    if (awake) wakeAll();
    battle().frames(1);
  }
  label(state);
}
BENCHMARK(BM_BattleFrame)->ArgName("awake")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_BattleStep(benchmark::State& state) {
  if (!check(state)) return;
  bool awake = state.range(0) != 0;
  for (auto _ : state) {
    if (awake) wakeAll();
    GameModel::world->step();
  }
  label(state);
}
BENCHMARK(BM_BattleStep)->ArgName("awake")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_BareBox2DStep(benchmark::State& state) {
  if (!check(state)) return;
  bool awake = state.range(0) != 0;
  b2World& world = GameModel::world->box2d();
  for (auto _ : state) {
    if (awake) wakeAll();
    world.Step(1.0f / 60.0f, 20, 10);
    world.ClearForces();
  }
  label(state);
}
BENCHMARK(BM_BareBox2DStep)->ArgName("awake")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The waking alone, to take out of the awake figures.
static void BM_WakeAll(benchmark::State& state) {
  if (!check(state)) return;
  for (auto _ : state) wakeAll();
}
BENCHMARK(BM_WakeAll)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
