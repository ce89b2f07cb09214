#pragma once

// The real game on the desktop's scripted native side, as the app has it: the services set up (the ads
// with their timers, sign-in, the rewarded video) and the desktop's stand-in panels drawn over the game.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/settings/ServicesSettings.h"
#include "platform/desktop/ScriptedDesktop.h"
#include "tests/game/MenuHarness.h"

namespace desktoprun {

// A harness's `prepare` (after the statics are put back, before the game starts): makes `desk`, with a
// social page to like, a five-second video and a visit of 1.5 s; `adjust` changes the options first.
inline std::function<void(const std::filesystem::path&)> onTheDesktop(
    std::unique_ptr<desktop::ScriptedDesktop>& desk,
    std::function<void(desktop::DesktopOptions&)> adjust = {}) {
  return [&desk, adjust = std::move(adjust)](const std::filesystem::path& home) {
    quorrin::ServicesSettings settings;
    settings.facebookPageId = "quorrin";
    quorrin::ServicesSettings::setCurrent(settings);
    quorrin::Advertising::traceWriter = [](const std::string&) {};
    desktop::DesktopOptions options;
    options.dataFolder = home / "desktop";
    options.videoSeconds = 5;
    options.socialVisitMs = 1500;
    if (adjust) adjust(options);
    desk = std::make_unique<desktop::ScriptedDesktop>(options);
    desk->attachOverlay(*engine::Engine::current());
  };
}

// The game goes first (it puts its statics back), then the desktop, which outlives it in the app too.
inline void endOnTheDesktop(menutest::MenuHarness& h, std::unique_ptr<desktop::ScriptedDesktop>& desk) {
  h.app.reset();
  desk.reset();
}

}  // namespace desktoprun
