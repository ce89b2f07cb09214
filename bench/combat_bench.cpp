// The frame right after a gunpowder keg goes off in the largest fort, every block awake, through the
// real game on the headless back end. Two figures from the same state: the physics step alone (the
// bridge's step with the battle's contact listener) and the whole battle frame (the step plus the
// views, the pools, the camera and the drawing); the rest is their difference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsWorld.h"
#include "game/generic/Pool.h"
#include "game/main/Assets.h"
#include "game/mvc/view/BlockView.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;

namespace {

std::unique_ptr<BattleHarness>& harnessSlot() {
  static std::unique_ptr<BattleHarness> h;
  return h;
}

BattleHarness* harness() {
  static bool started = false;
  if (!started) {
    started = true;
    auto made = std::make_unique<BattleHarness>(1280, 720);
    if (made->enterBattle() && made->waitForScene()) {
      made->runUntil([] { return !BattleHarness::model()->unitsMoving; }, 1500);
      harnessSlot() = std::move(made);
    }
  }
  return harnessSlot().get();
}

std::size_t largestFort() {
  std::size_t best = 0, most = 0;
  for (std::size_t i = 0; i < Assets::forts.size(); ++i) {
    if (!Assets::forts[i]) continue;
    std::size_t n = 0;
    for (auto object : Assets::forts[i]->document_element().children("object")) (void)object, ++n;
    if (n > most) most = n, best = i;
  }
  return best;
}

// A fresh copy of the largest fort, settled, with a keg in its middle that has just gone off.
void blastTheLargestFort(BattleHarness& h) {
  auto* m = BattleHarness::model();
  while (!m->blocks.empty()) m->poolBlock(m->blocks.back());
  h.frames(1);
  m->currentFort = static_cast<std::int32_t>(largestFort()) + 1;
  m->placeFort();
  m->setGamePaused(false);
  h.frames(240);
  BlockView* middle = m->blocks[m->blocks.size() / 2];
  b2Vec2 at = middle->body()->GetPosition();
  middle->consume();
  auto* keg = Pool::instance->takeBlock("GUNPOWDER");
  keg->init(0, 0);
  GameModel::world->setTransform(GameModel::world->handleOf(keg->body()), at, 0);
  m->blocks.push_back(keg);
  keg->demolish();
  for (auto* b : m->blocks) b->body()->SetAwake(true);
}

void BM_KegBlastPhysicsStep(benchmark::State& state) {
  BattleHarness* h = harness();
  if (!h) return state.SkipWithError("the battle did not start");
  for (auto _ : state) {
    blastTheLargestFort(*h);
    auto start = std::chrono::steady_clock::now();
    GameModel::world->step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["blocks"] = static_cast<double>(BattleHarness::model()->blocks.size());
}
BENCHMARK(BM_KegBlastPhysicsStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_KegBlastWholeFrame(benchmark::State& state) {
  BattleHarness* h = harness();
  if (!h) return state.SkipWithError("the battle did not start");
  for (auto _ : state) {
    blastTheLargestFort(*h);
    auto start = std::chrono::steady_clock::now();
    h->frames(1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["blocks"] = static_cast<double>(BattleHarness::model()->blocks.size());
}
BENCHMARK(BM_KegBlastWholeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  harnessSlot().reset();
  return 0;
}
