// The process's peak memory over a whole area, through the real game on the headless back end with the
// real Assets tree: booted at one size to the area screen, the area attacked, and each of its twenty
// battles played by the scripted player (touches only: aim at an enemy, drag back, let go) until it is
// won. A battle not won after a few shots has its last enemies struck down while the next shot flies,
// so that every battle of the area is entered, settled and fought in turn. The army is a seasoned one
// and is healed at each battle's start, so that a loss does not end the area early. After the area's
// window the game goes back to the menu.
//
// Reported: the resident high-water mark (VmHWM, reset between stretches through /proc/self/clear_refs)
// of each stretch: start-up to the welcome scene, from there to the battle's scene built, the twenty
// battles, the way back to the menu; maxRssMB, the highest of them, is the process's peak (run each
// benchmark alone in its own process). Also the resident size and the live heap (mallinfo2: every
// arena's blocks in use plus mmapped ones) at the area's end and back in the menu, the battles won and
// forced, and the shots fired.
// QUORRIN_RSS_TRACE=1 prints the resident size and heap after each battle.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/main/Game.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/UnitView.h"
#include "game/utils/Utilities.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "ProcessMemory.h"

using namespace quorrin;
using battletest::BattleHarness;
using battletest::ScriptedPlayer;

namespace {

// The resident high-water mark since the last reset (VmHWM), and its reset.
double peakMB() {
  double kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb / 1024.0;
}

// The process's peak so far, over every stretch measured.
double g_processPeak = 0;

// Ends a stretch: its high-water mark, then a fresh one for the next.
double stretchPeak() {
  double peak = peakMB();
  g_processPeak = std::max(g_processPeak, peak);
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  return peak;
}

double heapMB() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Four soldiers at the top level, a tough and clever hero, both areas open, no ads.
void seasonedRecord(const std::filesystem::path& home) {
  GameData::reset();
  GameData::useStorage(std::make_shared<engine::LocalStorage>(home));
  GameData::ads = false;
  GameData::units = {5, 5, 5, 5};
  GameData::hero.armor = 6;
  GameData::hero.intellect = 6;
  GameData::levels[1].locked = false;
  GameData::saveToDisk();
  GameData::reset();
}

GameModel& m() { return *BattleHarness::model(); }

bool areaWindowUp() {
  auto* v = BattleHarness::view();
  return v && v->ui && v->ui->viewKind() == GameUIView::Window::AreaComplete;
}

// Shots the player fires in one battle before its last enemies are struck down.
constexpr int SHOTS_PER_BATTLE = 8;
constexpr int FRAMES_PER_BATTLE = 12000;

}  // namespace

static void BM_AreaPeakMemory(benchmark::State& state, bool woods, int width) {
  for (auto _ : state) {
    std::mt19937 generator(20261228);
    Utilities::setRandomSource(
        [generator]() mutable { return std::uniform_real_distribution<double>(0.0, 1.0)(generator); });
    auto h = std::make_unique<BattleHarness>(width, width * 9 / 16, seasonedRecord);
    ScriptedPlayer player(*h);
    if (!h->bootToWelcome()) {
      state.SkipWithError("the game did not boot");
      return;
    }
    state.counters["peakToWelcomeMB"] = stretchPeak();
    if (!h->enterBattle(woods) || !h->waitForScene()) {
      state.SkipWithError("the battle did not start");
      return;
    }
    state.counters["rssAtSceneMB"] = benchmem::residentMB();
    state.counters["peakWelcomeToSceneMB"] = stretchPeak();
    const bool trace = std::getenv("QUORRIN_RSS_TRACE") != nullptr;
    int forced = 0, battles = 0;
    while (!areaWindowUp() && battles < GameData::MAX_FORTS) {
      const std::int32_t won = m().totalBattlesWon;
      for (auto* unit : m().friendlyUnits)
        if (unit->alive()) unit->model()->health = 100;
      const int shotsBefore = player.shots();
      auto over = [&] { return m().totalBattlesWon > won || areaWindowUp(); };
      player.playUntil([&] { return over() || player.shots() - shotsBefore >= SHOTS_PER_BATTLE; },
                       FRAMES_PER_BATTLE);
      if (!over() && player.shots() - shotsBefore >= SHOTS_PER_BATTLE) {
        // The last shot is in flight: the battle ends when it has settled.
        for (auto* enemy : m().enemyUnits)
          if (enemy->alive()) enemy->model()->kill();
        ++forced;
      }
      if (!player.playUntil(over, FRAMES_PER_BATTLE)) break;
      ++battles;
      if (trace)
        std::fprintf(stderr, "battle %d (%s): %.1f MB resident, %.1f MB heap, %.1f MB peak, %ld frames\n",
                     battles, m().totalBattlesWon > won ? "won" : "over", benchmem::residentMB(), heapMB(), peakMB(),
                     player.frames());
    }
    player.waitUntil(areaWindowUp, 3000);
    state.counters["battlesWon"] = m().totalBattlesWon;
    state.counters["battlesForced"] = forced;
    state.counters["shots"] = player.shots();
    state.counters["frames"] = static_cast<double>(player.frames());
    state.counters["areaCompleted"] = m().areaCompleted;
    state.counters["rssAtAreaEndMB"] = benchmem::residentMB();
    state.counters["peakInBattlesMB"] = stretchPeak();
    state.counters["heapAtAreaEndMB"] = heapMB();
    if (areaWindowUp()) m().closeAreaCompleteWindow(true);
    player.waitUntil([] { return Game::currentState == Game::MAIN_STATE && !GameModel::instance; }, 3000);
    player.idle(120);
    state.counters["rssInMenuMB"] = benchmem::residentMB();
    state.counters["heapInMenuMB"] = heapMB();
    state.counters["peakBackToMenuMB"] = stretchPeak();
    h.reset();
    Utilities::resetRandomSource();
  }
  state.counters["maxRssMB"] = std::max(g_processPeak, peakMB());
}

int main(int argc, char** argv) {
  for (int width : {1920, 1280})
    for (bool woods : {false, true})
      benchmark::RegisterBenchmark(
          ("BM_AreaPeakMemory/" + std::string(woods ? "Woods" : "GrassLand") + "/" + std::to_string(width))
              .c_str(),
          BM_AreaPeakMemory, woods, width)
          ->Iterations(1)
          ->Unit(benchmark::kSecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
