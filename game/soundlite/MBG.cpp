/*
 * Plays music tracks through static calls that share one optional state. play() hands over from
 * the remembered track to the new one, and setMute() stops or restarts whichever track is
 * remembered.
 */
#include "game/soundlite/MBG.h"

namespace quorrin {

std::optional<SoundPlayerState>& MBG::instance() {
  static std::optional<SoundPlayerState> state;
  return state;
}

void MBG::init() {
  if (!instance()) instance().emplace();
}

bool MBG::initialized() { return instance().has_value(); }

void MBG::reset() { instance().reset(); }

bool MBG::muted() { return instance() && instance()->muted; }

const std::shared_ptr<MSound>& MBG::lastTrack() {
  static const std::shared_ptr<MSound> none;
  return instance() ? instance()->last : none;
}

void MBG::play(const std::shared_ptr<MSound>& sound) {
  auto& s = instance();
  if (!s || !sound) return;
  if (!s->muted) {
    // If sound is already the last track, its fadeIn() cancels this fade and starts it again from
    // silence.
    if (s->last) s->last->fadeOut();
    sound->fadeIn();
  }
  // Remembered even while muted, so that unmuting starts the track asked for last.
  s->last = sound;
}

void MBG::stop(const std::shared_ptr<MSound>& sound, bool fadeOut) {
  auto& s = instance();
  if (!s) return;
  const std::shared_ptr<MSound>& target = sound ? sound : s->last;
  if (!target) return;
  if (fadeOut)
    target->fadeOut();
  else
    target->stop();
}

void MBG::setMute(bool value) {
  auto& s = instance();
  if (!s) return;
  s->muted = value;
  if (!s->last) return;
  if (value)
    s->last->stop();
  else
    s->last->play();
}

bool MBG::toggleMute() {
  auto& s = instance();
  if (!s) return false;
  setMute(!s->muted);
  return s->muted;
}

}  // namespace quorrin
