#pragma once

#include <memory>
#include <optional>

#include "game/soundlite/SoundPlayer.h"

namespace quorrin {

// The effect player. Before init() every call does nothing.
class MSFX {
public:
  static void init();
  static void play(const std::shared_ptr<MSound>& sound);
  static void setMute(bool value);
  static bool toggleMute();
  static bool muted();
  static bool initialized();
  // Forgets the instance (tests and shut-down).
  static void reset();

private:
  static std::optional<SoundPlayerState>& instance();
};

}  // namespace quorrin
