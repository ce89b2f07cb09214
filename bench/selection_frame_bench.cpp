// The battle frame with the selected unit's glow, through the renderer the run is given: under a display
// (xvfb-run) the real SDL window and renderer, otherwise the headless back end (recorded, no pixels).
//   SDL_RENDER_DRIVER=software SDL_RENDER_VSYNC=0 SDL_AUDIODRIVER=dummy
//     xvfb-run -a -s "-screen 0 1920x1080x24" bench/selection_frame_bench
//   SDL_RENDER_DRIVER=opengl ... (the GL renderer; under Xvfb that is Mesa's software GL)
// The real game at 1280 x 720 with the real Assets tree, the first battle of "GrassLand", the army
// standing on the hero's turn. `selected`: the hero keeps its selection (and glow) or is deselected;
// `aiming`: the hero's aiming bone turns a little every frame, so that the pose (and the glow) changes
// at every frame. Each iteration is one whole frame, drawn and presented; `allocs` counts the main
// thread's operator new per frame (QUORRIN_ALLOC_TRACE=1 prints where each comes from), `glowRedraws`
// the share of frames that drew the glow's picture again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/app/Engine.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/ArmatureGlow.h"
#include "game/generic/GameData.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"

#include "CountingAllocator.h"

using namespace quorrin;
using battletest::BattleHarness;

namespace {

void BM_SelectionFrame(benchmark::State& state) {
  const bool selected = state.range(0) != 0, aiming = state.range(1) != 0;
  const auto army = menutest::savedRecord([] { GameData::units = {1, 2, 4, 5}; });
  BattleHarness h(1280, 720, army, std::getenv("DISPLAY") != nullptr);
  GameModel* m = nullptr;
  const bool ready = h.enterBattle() && h.waitForScene() && h.runUntil([&m] {
    m = GameModel::instance;
    return m && !m->unitsMoving && m->heroTurn && !m->friendlyUnits.empty();
  }, 3000);
  if (!ready) {
    state.SkipWithError("the battle did not start");
    return;
  }
  h.frames(300);
  UnitView* hero = m->friendlyUnits[0];
  if (!selected) hero->deselectUnit();
  UnitModel& unit = *hero->model();
  unit.allowRotation = aiming;
  const engine::ArmatureGlow* glow = unit.armature->display()->glow();
  const std::uint64_t redrawsBefore = glow ? glow->redraws() : 0;
  const bool trace = std::getenv("QUORRIN_ALLOC_TRACE") != nullptr;
  std::uint64_t allocs = 0, frames = 0, drawnBefore = h.engine->framesDrawn();
  for (auto _ : state) {
    if (aiming) unit.movingPartRotation = 0.4 * std::sin(static_cast<double>(frames) * 0.05) - 0.4;
    // A frame that nothing changed in is skipped: the idle animations keep every frame drawn.
    h.engine->requestRedraw();
    const std::uint64_t before = benchalloc::count;
    benchalloc::traceSites = trace;
    const auto t0 = std::chrono::steady_clock::now();
    h.frames(1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchalloc::traceSites = false;
    allocs += benchalloc::count - before;
    ++frames;
  }
  state.counters["allocs"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["drawn"] =
      frames ? static_cast<double>(h.engine->framesDrawn() - drawnBefore) / static_cast<double>(frames) : 0.0;
  state.counters["glowing"] = hero->glowing() ? 1 : 0;
  // How often the glow's picture was drawn again (the pose moved by half a pixel of it or more).
  state.counters["glowRedraws"] =
      frames && glow ? static_cast<double>(glow->redraws() - redrawsBefore) / static_cast<double>(frames) : 0.0;
  state.SetLabel(h.engine->driverName());
}

}  // namespace

BENCHMARK(BM_SelectionFrame)
    ->ArgNames({"selected", "aiming"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
