#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
};

}  // namespace engine
