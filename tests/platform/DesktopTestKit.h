#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "platform/desktop/ScriptedDesktop.h"
#include "tests/TempFolder.h"

namespace desktoptest {

// A headless engine on a manual clock with the scripted desktop native side attached,
// its data in a temporary folder, and the game's record and settings kept there too.
class DesktopTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Overrides before makeDesktop().
  desktop::DesktopOptions options();
  void makeDesktop(
      desktop::ScriptedDesktop::Extension extension = desktop::ScriptedDesktop::Extension::Present);

  engine::Runtime& runtime() { return engine->runtime(); }
  void frames(int n = 1) { runtime().advanceFrames(n); }
  void wait(double ms) { runtime().advanceTime(ms); }
  // A finger down and up at a point of the screen, delivered over two frames.
  void tapAt(double x, double y);
  std::vector<std::string> lines(const std::filesystem::path& file) const;

  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<desktop::ScriptedDesktop> desk;
  testkit::TempFolder dataDir{"quorrin-desktop"};
  desktop::DesktopOptions desktopOptions;
  std::vector<std::string> lifecycle;  // "activate" / "deactivate" as the runtime dispatched them
};

}  // namespace desktoptest
