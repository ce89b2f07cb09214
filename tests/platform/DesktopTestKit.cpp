/*
 * Builds and takes down the world each desktop test runs in: an engine on a manual clock, clean
 * game statics, storage in a temporary folder and short ad times. makeDesktop() is a separate step
 * so that a test can change desktopOptions between SetUp() and the building of the desktop.
 */
#include "DesktopTestKit.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "engine/app/HeadlessPlatform.h"
#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/main/Statics.h"
#include "game/settings/ServicesSettings.h"

namespace desktoptest {

void DesktopTest::SetUp() {
  const auto config = engine::EngineConfig::headlessAt(720, 480, clock);
  engine = std::make_unique<engine::Engine>(config);
  runtime().addEventListener(engine::EventType::ACTIVATE,
                             [this](engine::Event&) { lifecycle.push_back("activate"); });
  runtime().addEventListener(engine::EventType::DEACTIVATE,
                             [this](engine::Event&) { lifecycle.push_back("deactivate"); });

  // Stands before the storage, settings and trace writer are set, so it can't undo them.
  quorrin::Statics::reset();
  quorrin::GameData::useStorage(std::make_shared<engine::LocalStorage>(dataDir / "save"));
  quorrin::ServicesSettings::setCurrent({});
  quorrin::Advertising::traceWriter = [](const std::string&) {};

  desktopOptions.dataFolder = dataDir / "desktop";
  desktopOptions.adLoadDelayMs = 1000;
  desktopOptions.videoSeconds = 5;
}

desktop::DesktopOptions DesktopTest::options() { return desktopOptions; }

void DesktopTest::makeDesktop(desktop::ScriptedDesktop::Extension extension) {
  desk = std::make_unique<desktop::ScriptedDesktop>(desktopOptions, extension);
  // The overlay lives on the engine's stage, so the engine must exist by now.
  desk->attachOverlay(*engine);
}

void DesktopTest::TearDown() {
  // Goes from user to used: the game's statics first, then the desktop with its overlay, and last
  // the engine that the overlay is attached to.
  quorrin::Statics::reset();
  desk.reset();
  engine.reset();
}

void DesktopTest::tapAt(double x, double y) {
  engine->headless().injectTouch(1, "began", x, y);
  // Down and up each get a frame of their own, so the game sees them one after the other.
  frames(1);
  engine->headless().injectTouch(1, "ended", x, y);
  frames(1);
}

std::vector<std::string> DesktopTest::lines(const std::filesystem::path& file) const {
  std::vector<std::string> out;
  // A file that doesn't exist gives an empty list, the same as an empty file.
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace desktoptest
