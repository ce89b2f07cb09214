#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Clock.h"

namespace engine {

struct EngineConfig {
  // The stage size in pixels. 0 x 0 with a window means the desktop's full screen;
  // a headless engine without a size takes 720 x 480.
  int width = 0;
  int height = 0;
  // No window, no input devices: input is injected through HeadlessPlatform.
  bool headless = false;
  // The real clock when null; tests pass a ManualClock.
  std::shared_ptr<Clock> clock;
  std::string title = "Quorrin";
  std::uint32_t stageColor = 0x000000;

  // No window, a stage of the given size, time from the given clock (a fresh manual one by default):
  // what tests, benchmarks and fuzzers run the game on.
  static EngineConfig headlessAt(int width, int height,
                                 std::shared_ptr<Clock> clock = std::make_shared<ManualClock>()) {
    EngineConfig config;
    config.headless = true;
    config.width = width;
    config.height = height;
    config.clock = std::move(clock);
    return config;
  }
};

}  // namespace engine
