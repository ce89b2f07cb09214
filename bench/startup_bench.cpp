// Start-up from nothing to the menu state, on the headless back end with the real
// Assets tree. The fixed frame counts and the cover's 0.5 s fade are not counted:
// those frames are run with the clock stopped for the measurement.
// BM_StartUpToMenuMixer decodes the sounds for SDL_mixer's device as the app does.
// BM_StartUpToMenuSdl does the same through a real SDL window and renderer, texture
// uploads included (run it under a display, e.g. xvfb-run; SDL_RENDER_DRIVER picks the
// renderer); it reports the process's peak resident memory as maxRssMB.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/app/Engine.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/storage/LocalStorage.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/mvc/view/LoadingView.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/FileLogger.h"

using namespace quorrin;
namespace fs = std::filesystem;

static void startUpToMenu(benchmark::State& state, bool headless, bool mixer = false) {
  fs::path saveDir = fs::temp_directory_path() / "quorrin-bench-startup";
  Assets::baseDir = fs::path(QUORRIN_ASSETS_DIR).parent_path();
  if (mixer) {
    try {
      engine::AudioBackend::setCurrent(std::make_shared<engine::SdlMixerAudio>());
    } catch (const std::runtime_error& e) {
      state.SkipWithError(e.what());
      return;
    }
  } else {
    engine::AudioBackend::setCurrent(std::make_shared<engine::SilentAudio>());
  }
  for (auto _ : state) {
    fs::remove_all(saveDir);
    Statics::reset();
    GameData::useStorage(std::make_shared<engine::LocalStorage>(saveDir));
    auto clock = std::make_shared<engine::ManualClock>();
    engine::EngineConfig config;
    config.headless = headless;
    config.width = static_cast<int>(state.range(0));
    config.height = config.width == 720 ? 480 : config.width * 9 / 16;
    config.clock = clock;
    auto start = std::chrono::steady_clock::now();
    double waited = 0;
    int frames = 0;
    {
      engine::Engine engine(config);
      Quorrin app(engine);
      Game& game = *app.game();
      while (Game::currentState != Game::MAIN_STATE) {
        // The cover's fade-out: from its first step until it calls startGame.
        bool fixed = game.loadingView && game.loadingView->preloader && !Assets::initializing &&
                     !game.assetsLoaded && !game.initialized;
        auto before = std::chrono::steady_clock::now();
        engine.runtime().advanceFrames(1);
        if (fixed)
          waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        else
          ++frames;
      }
      state.counters["frames"] = frames;
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() -
                             waited);
    }
    quorrin::Statics::reset();
  }
  fs::remove_all(saveDir);
  engine::AudioBackend::setCurrent(nullptr);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

static void BM_StartUpToMenu(benchmark::State& state) { startUpToMenu(state, true); }
BENCHMARK(BM_StartUpToMenu)->Arg(720)->Arg(1280)->Arg(1920)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with every sound decoded for SDL_mixer's device (SDL_AUDIODRIVER=dummy will do), as the
// app decodes them: what start-up pays for the sounds' samples.
static void BM_StartUpToMenuMixer(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  startUpToMenu(state, true, true);
}
BENCHMARK(BM_StartUpToMenuMixer)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_StartUpToMenuSdl(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  startUpToMenu(state, false);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_StartUpToMenuSdl)
    ->Arg(720)
    ->Arg(1280)
    ->Arg(1920)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The battle chain: game group, characters, ground, share background, BlocksList and
// the 20 forts, from a tree linked to the real one; a tree built without the characters
// gets a one-picture stand-in group in their place.
static void BM_BattleChain(benchmark::State& state) {
  fs::path base = fs::temp_directory_path() / "quorrin-bench-battle";
  fs::remove_all(base);
  const fs::path real = fs::path(QUORRIN_ASSETS_DIR);
  fs::create_directories(base / "Assets");
  for (const auto& entry : fs::directory_iterator(real))
    fs::create_symlink(entry.path(), base / "Assets" / entry.path().filename());
  if (!fs::exists(real / "Characters")) {
    fs::create_directories(base / "Assets/Characters/2x");
    fs::copy_file(real / "Loader/BarIN.png", base / "Assets/Characters/2x/Characters2x.png");
    std::ofstream(base / "Assets/Characters/skeleton.xml") << "<skeleton/>";
  }
  Assets::baseDir = base;
  engine::AudioBackend::setCurrent(std::make_shared<engine::SilentAudio>());
  const auto config = engine::EngineConfig::headlessAt(1280, 720);
  engine::Engine engine(config);
  Quorrin::setStageSize(1280, 720);
  GameData::selectedLevel = "GrassLand";
  for (auto _ : state) {
    Assets assets;
    bool done = false;
    assets.addEventListener(Assets::GAME_COMPLETE, [&](engine::Event&) { done = true; });
    auto start = std::chrono::steady_clock::now();
    assets.loadGameAssets();
    while (!done) engine.runtime().advanceFrames(1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (Assets::forts.size() != 20) state.SkipWithError("the chain did not give 20 forts");
    Assets::disposeGameAssets();
  }
  quorrin::Statics::reset();
  fs::remove_all(base);
}
BENCHMARK(BM_BattleChain)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
