// The battle frame as a player's machine draws it: the real game in a real SDL window (under Xvfb),
// through SDL's software renderer or GL, as SDL_RENDER_DRIVER picks, e.g.
//   Xvfb :9 -screen 0 1920x1080x24 &  DISPLAY=:9 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
//   bench/battle_window_bench --benchmark_filter=BM_BattleWindow/GrassLand/1920/settled
// The game is booted into the first battle of the area, the area's fort of the most blocks takes the
// first fort's place with its wave, and the army stands on the hero's turn.
//
// settled: nobody touching, the fort asleep; 300 frames paced at 60 Hz on the real clock (as the game's
// loop paces them), after 120 unmeasured ones.
// blast: 8 times, the fort placed again and settled, a gunpowder keg set into its middle and lit, every
// block woken; then the next 60 frames paced at 60 Hz (the blast's shake and debris).
//
// Counters, per frame unless said: frameMs (median wall time of the main thread's frame: input,
// battle loop, drawing, present), frameCpuMs (its CPU time), firstMs (blast: the frame right after it),
// presentsPerS (frames drawn and presented per second of the paced stretch), cores (the process's CPU
// time, every thread, per second of wall time), allocs (the main thread's operator new), faults
// (the main thread's page faults), breakMoves (frames after which the program break stood elsewhere),
// pictures (the still layers drawn into a picture again, StillBackdrop); scaledCopies, scaledMB (the
// software renderer's scaled copies of upright pictures held at the end, SdlRenderBackend).
// The exact count of brk calls needs strace: the measured stretch is marked by two getppid calls,
//   strace -f -e trace=brk,getppid -o trace.txt bench/battle_window_bench --benchmark_filter=...
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/display/StillBackdrop.h"
#include "engine/files/PngEncoder.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "game/main/Game.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/GameView.h"
#include "game/utils/Utilities.h"

#include "CountingAllocator.h"
#include "LargestFort.h"

using namespace quorrin;
using battletest::BattleHarness;
using Clock = std::chrono::steady_clock;

namespace {

const char* const AREAS[] = {"GrassLand", "Woods"};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double processCpuS() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long threadFaults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt + u.ru_majflt;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Battle {
  std::unique_ptr<BattleHarness> h;
  std::size_t fort = 0;

  void placeLargestFort() { benchfort::placeFort(*h, fort); }
  void blast() { benchfort::blastFort(*h, fort); }
};

bool boot(Battle& b, int area, int width, int height) {
  benchfort::reseed();
  b.h = std::make_unique<BattleHarness>(width, height, benchfort::armyRecord, true);
  if (!b.h->bootToWelcome()) return std::fprintf(stderr, "no welcome\n"), false;
  if (!b.h->enterBattle(area == 1)) return std::fprintf(stderr, "no battle\n"), false;
  if (!b.h->waitForScene()) return std::fprintf(stderr, "no scene\n"), false;
  if (!b.h->runUntil([] { return !BattleHarness::model()->unitsMoving && BattleHarness::model()->heroTurn; },
                     3000))
    return std::fprintf(stderr, "no stand\n"), false;
  b.fort = benchfort::largestFort();
  b.placeLargestFort();
  b.h->frames(600);
  return true;
}

// Frames paced at 60 Hz on the real clock, each measured.
struct Stretch {
  std::vector<double> wall, cpu;
  std::uint64_t allocs = 0, presents = 0;
  long faults = 0;
  int breakMoves = 0;
  std::uint64_t pictures = 0;
  double wallS = 0, processS = 0;

  static std::uint64_t picturesMade(engine::Engine& engine) {
    return engine.stillBackdrop() ? engine.stillBackdrop()->picturesMade() : 0;
  }

  void run(BattleHarness& h, int frames) {
    engine::Engine& engine = *h.engine;
    wall.reserve(wall.size() + static_cast<std::size_t>(frames));
    cpu.reserve(cpu.size() + static_cast<std::size_t>(frames));
    const std::uint64_t drawnBefore = engine.framesDrawn(), picturesBefore = picturesMade(engine);
    const double processBefore = processCpuS();
    const auto start = Clock::now();
    auto next = start;
    // QUORRIN_ALLOC_TRACE=1 prints a backtrace of every allocation of a measured frame.
    const bool trace = std::getenv("QUORRIN_ALLOC_TRACE") != nullptr;
    for (int i = 0; i < frames; ++i) {
      void* breakBefore = sbrk(0);
      const long faultsBefore = threadFaults();
      const std::uint64_t allocsBefore = benchalloc::count;
      const double cpu0 = threadCpuMs();
      const auto t0 = Clock::now();
      benchalloc::traceSites = trace;
      h.frames(1);
      benchalloc::traceSites = false;
      wall.push_back(ms(Clock::now() - t0));
      cpu.push_back(threadCpuMs() - cpu0);
      allocs += benchalloc::count - allocsBefore;
      faults += threadFaults() - faultsBefore;
      if (sbrk(0) != breakBefore) ++breakMoves;
      next += std::chrono::microseconds(16667);
      if (Clock::now() < next)
        std::this_thread::sleep_until(next);
      else
        next = Clock::now();
    }
    wallS += ms(Clock::now() - start) / 1e3;
    processS += processCpuS() - processBefore;
    presents += engine.framesDrawn() - drawnBefore;
    pictures += picturesMade(engine) - picturesBefore;
  }

  void report(benchmark::State& state) const {
    const double n = static_cast<double>(wall.size());
    state.counters["frameMs"] = median(wall);
    state.counters["frameCpuMs"] = median(cpu);
    state.counters["frameMsMax"] = wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end());
    state.counters["presentsPerS"] = static_cast<double>(presents) / wallS;
    state.counters["cores"] = processS / wallS;
    state.counters["allocs"] = static_cast<double>(allocs) / n;
    state.counters["faults"] = static_cast<double>(faults) / n;
    state.counters["breakMoves"] = breakMoves;
    state.counters["pictures"] = static_cast<double>(pictures);
  }
};

void BM_BattleWindow(benchmark::State& state, int area, int width, bool blast) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError("no SDL video");
  const int height = width * 9 / 16;
  {
    Battle b;
    if (!boot(b, area, width, height)) {
      state.SkipWithError("the battle did not start");
    } else {
      Stretch s;
      std::vector<double> first;
      for (auto _ : state) {
        if (!blast) {
          b.h->frames(120);
          syscall(SYS_getppid);  // marks the stretch for strace
          s.run(*b.h, 300);
          syscall(SYS_getppid);
          continue;
        }
        for (int i = 0; i < 8; ++i) {
          b.blast();
          syscall(SYS_getppid);
          const std::size_t at = s.wall.size();
          s.run(*b.h, 60);
          syscall(SYS_getppid);
          first.push_back(s.wall[at]);
        }
      }
      s.report(state);
      // BATTLE_SHOT=<file.png> keeps a picture of the last frame, for a person to look at.
      if (const char* shot = std::getenv("BATTLE_SHOT")) {
        engine::Bitmap pixels;
        if (b.h->engine->backend()->readPixels(pixels)) engine::PngEncoder::writeFile(pixels, shot);
      }
      if (blast) state.counters["firstMs"] = median(first);
      // The software renderer's scaled copies of upright pictures, held at the end.
      if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(b.h->engine->backend())) {
        state.counters["scaledCopies"] = static_cast<double>(sdl->scaledCopyCount());
        state.counters["scaledMB"] = static_cast<double>(sdl->scaledCopyBytes()) / (1024.0 * 1024.0);
      }
      state.SetLabel(b.h->engine->driverName() + ", " + AREAS[area] + " Fort" + std::to_string(b.fort + 1));
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

// One window per process is the safe way to run it (--benchmark_filter).
int main(int argc, char** argv) {
  for (int area = 0; area < 2; ++area)
    for (int width : {1280, 1920})
      for (bool blast : {false, true}) {
        const std::string name = std::string("BM_BattleWindow/") + AREAS[area] + "/" + std::to_string(width) +
                                 (blast ? "/blast" : "/settled");
        benchmark::RegisterBenchmark(name.c_str(), BM_BattleWindow, area, width, blast)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
      }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Utilities::resetRandomSource();
  return 0;
}
