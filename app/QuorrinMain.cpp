#include "app/QuorrinMain.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/audio/SdlMixerAudio.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/main/Assets.h"
#include "game/mvc/BattleState.h"
#include "game/mvc/MenuState.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/FileLogger.h"
#include "platform/desktop/DesktopServices.h"

namespace {

void usage() {
  std::fputs(
      "usage: quorrin [--size WIDTHxHEIGHT]\n"
      "  --size WxH   open a window of that size instead of the full screen\n",
      stderr);
}

// Parses "1280x720"; false for anything else.
bool parseSize(const std::string& text, int& width, int& height) {
  std::size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  try {
    std::size_t used = 0;
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  return width >= 320 && height >= 200 && width <= 16384 && height <= 16384;
}

// The folder that holds "Assets/": beside the program when installed, else the build tree's.
std::filesystem::path findAssetsBase(const char* argv0) {
  if (const char* env = std::getenv("QUORRIN_ASSETS_BASE")) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  if (!ec && std::filesystem::is_directory(exe.parent_path() / "Assets")) return exe.parent_path();
  return std::filesystem::path(QUORRIN_ASSETS_DIR).parent_path();
}

// $XDG_STATE_HOME/quorrin/quorrin.log, else ~/.local/state/quorrin/quorrin.log: apart from the data
// folder, so that a data folder that cannot be written can still be reported.
std::filesystem::path logFilePath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::filesystem::path(state) / "quorrin" / "quorrin.log";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && home[0] ? home : ".") / ".local" / "state" / "quorrin" / "quorrin.log";
}

std::ofstream logFile;

// Every log line goes to the log file, and to stderr as well when QUORRIN_LOG is set. Installed again
// after the game has gone, whose statics reset takes the sink with it.
void sendLogToFile() {
  const bool echo = std::getenv("QUORRIN_LOG") != nullptr;
  quorrin::FileLogger::setSink([echo](const std::string& line) {
    if (logFile) logFile << line << std::endl;
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
  });
}

void openLog() {
  std::filesystem::path path = logFilePath();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  logFile.open(path, std::ios::app);
  if (!logFile) std::fprintf(stderr, "quorrin: cannot write the log file %s\n", path.c_str());
  sendLogToFile();
}

// Everything that loads or plays in the background stops before what it uses goes: the asset
// managers' workers are joined and the sounds dropped while the mixer and the renderer still exist,
// then the mixer closes while SDL is still up.
void shutDown(std::unique_ptr<engine::Engine>& engine) {
  quorrin::Assets::resetAll();
  quorrin::Music::dispose();
  quorrin::Effects::reset();
  quorrin::MSFX::reset();
  quorrin::MBG::reset();
  engine::AudioBackend::setCurrent(nullptr);
  engine.reset();
  quorrin::FileLogger::setSink(nullptr);
}

}  // namespace

namespace quorrin {

int runQuorrin(int argc, char** argv, const PlatformMaker& platformFor) {
  engine::EngineConfig config;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      if (!parseSize(argv[++i], config.width, config.height)) {
        std::fprintf(stderr, "quorrin: --size wants WIDTHxHEIGHT (e.g. 1280x720), not '%s'\n", argv[i]);
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "quorrin: unknown argument '%s'\n", arg.c_str());
      usage();
      return 2;
    }
  }
  openLog();

  std::unique_ptr<engine::Engine> engine;
  try {
    engine = std::make_unique<engine::Engine>(config, platformFor ? platformFor(config) : nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorrin: cannot open the game's window: %s\n", e.what());
    return 1;
  }
  try {
    engine::AudioBackend::setCurrent(std::make_shared<engine::SdlMixerAudio>());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorrin: no audio device (%s); playing silent\n", e.what());
  }

  quorrin::Assets::baseDir = findAssetsBase(argv[0]);
  quorrin::registerMenuState();
  quorrin::registerBattleState();
  try {
    // The desktop's stand-ins for the phone's native services; they outlive the game.
    desktop::DesktopServices services;
    services.attachOverlay(*engine);
    quorrin::Quorrin app(*engine);
    engine->run();
  } catch (const std::exception& e) {
    // On stderr and in the log, so that a damaged asset tree is named wherever the player looks.
    sendLogToFile();
    quorrin::FileLogger::log(std::string("quorrin: ") + e.what());
    if (!std::getenv("QUORRIN_LOG")) std::fprintf(stderr, "quorrin: %s\n", e.what());
    shutDown(engine);
    return 1;
  }
  shutDown(engine);
  return 0;
}

}  // namespace quorrin
