#pragma once

#include <memory>
#include <optional>

#include "game/soundlite/SoundPlayer.h"

namespace quorrin {

// The music player: fades tracks in and out. Before init() every call does nothing.
class MBG {
public:
  static void init();
  static void play(const std::shared_ptr<MSound>& sound);
  // Fades out (or stops at once) `sound`, or the last track when none is given.
  static void stop(const std::shared_ptr<MSound>& sound = nullptr, bool fadeOut = true);
  static void setMute(bool value);
  static bool toggleMute();
  static bool muted();
  static bool initialized();
  static const std::shared_ptr<MSound>& lastTrack();
  static void reset();

private:
  static std::optional<SoundPlayerState>& instance();
};

}  // namespace quorrin
