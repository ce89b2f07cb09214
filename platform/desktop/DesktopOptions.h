#pragma once

#include <filesystem>
#include <string>

namespace desktop {

// How the desktop stands in for the phone's native side. The player's settings file may
// change the first three (its "desktop" object); the rest are timings and test switches.
struct DesktopOptions {
  // Where the local profile, the leaderboard, the analytics hits and the shares are kept.
  std::filesystem::path dataFolder;
  bool signInFails = false;
  bool networkAvailable = true;
  // A program that opens web addresses; empty plays the visit through instead.
  std::string urlOpener;
  // Tests turn this off so that nothing is ever launched.
  bool allowLaunching = true;

  double adLoadDelayMs = 1000;
  double videoSeconds = 5;
  double noticeMs = 2500;
  double socialVisitMs = 1500;

  // Defaults, then the "desktop" object of the settings file (a missing file changes nothing).
  static DesktopOptions fromSettings(const std::filesystem::path& settingsFile = defaultSettingsFile());
  static DesktopOptions fromJson(const std::string& text);
  // $XDG_CONFIG_HOME/quorrin/settings.json, or ~/.config/quorrin/settings.json.
  static std::filesystem::path defaultSettingsFile();
};

}  // namespace desktop
