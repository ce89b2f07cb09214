/*
 * Plays effects through static calls over one optional state of its own. A new effect does not
 * stop the one before it, and only the last one is remembered.
 */
#include "game/soundlite/MSFX.h"

namespace quorrin {

std::optional<SoundPlayerState>& MSFX::instance() {
  static std::optional<SoundPlayerState> state;
  return state;
}

void MSFX::init() {
  if (!instance()) instance().emplace();
}

bool MSFX::initialized() { return instance().has_value(); }

void MSFX::reset() { instance().reset(); }

bool MSFX::muted() { return instance() && instance()->muted; }

void MSFX::play(const std::shared_ptr<MSound>& sound) {
  auto& s = instance();
  if (!s || !sound) return;
  if (!s->muted) sound->play();
  s->last = sound;
}

void MSFX::setMute(bool value) {
  auto& s = instance();
  if (!s) return;
  s->muted = value;
  // Unmuting replays nothing, unlike the music player, which restarts its track.
  if (value && s->last) s->last->stop();
}

bool MSFX::toggleMute() {
  auto& s = instance();
  if (!s) return false;
  setMute(!s->muted);
  return s->muted;
}

}  // namespace quorrin
