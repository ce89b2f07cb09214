// Reading the saved record at start-up (GameData's creation: read, repair, refresh and the save that
// follows) from a record that carries N unused keys beside its own: a real record is about a kilobyte;
// 50,000 keys are 0.6 MB, 100,000 are 1.2 MB (past the size limit: refused, kept aside, a first run).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/utils/FileLogger.h"

using namespace quorrin;
namespace fs = std::filesystem;

static std::string recordWithUnusedKeys(int count) {
  GameData::reset();
  std::string text = GameData::toRecord().dump();
  text.pop_back();
  for (int i = 0; i < count; ++i) text += ",\"k" + std::to_string(i) + "\":0";
  return text + "}";
}

static void BM_LoadRecordWithUnusedKeys(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "quorrin-bench-record";
  const std::string text = recordWithUnusedKeys(static_cast<int>(state.range(0)));
  FileLogger::setSink([](const std::string&) {});
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "Quorrin.json", std::ios::binary) << text;
    GameData::reset();
    GameData::useStorage(std::make_shared<engine::LocalStorage>(dir));
    state.ResumeTiming();
    GameData data;
    benchmark::DoNotOptimize(GameData::coins);
  }
  state.counters["recordKB"] = static_cast<double>(text.size()) / 1024.0;
  GameData::reset();
  FileLogger::setSink(nullptr);
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadRecordWithUnusedKeys)->Arg(0)->Arg(50000)->Arg(80000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
