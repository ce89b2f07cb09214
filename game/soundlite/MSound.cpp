/*
 * Plays one sound buffer through the audio backend and fades it with a timer. targetVolume_ is the
 * level the sound should have and currentVolume_ the level it has now: play() jumps to the target,
 * and the fades step between it and zero. Each start, fade or stop first halts a running fade, so
 * that two timers never work on one volume.
 */
#include "game/soundlite/MSound.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace quorrin {

namespace {
constexpr double EPSILON = 1e-9;
}

MSound::MSound(std::shared_ptr<engine::SoundBuffer> sound, int loops, double volume)
    : sound_(std::move(sound)), loops_(loops) {
  setVolume(volume);
}

MSound::~MSound() = default;

void MSound::setVolume(double value) {
  if (value == targetVolume_ || value < 0) return;
  // Rounds to hundredths with halves up: 0.456 gives floor(46.1) / 100 = 0.46.
  double rounded = std::floor(value * 100.0 + 0.5) / 100.0;
  targetVolume_ = rounded;
  currentVolume_ = rounded;
  applyVolume();
}

void MSound::applyVolume() {
  if (channel_) channel_->setVolume(currentVolume_);
}

std::shared_ptr<engine::SoundChannel> MSound::play(std::optional<double> customPosition) {
  stopFade();
  currentVolume_ = targetVolume_;
  channel_ = engine::AudioBackend::current().start(sound_, customPosition.value_or(startPosition_), loops_,
                                                   currentVolume_);
  return channel_;
}

void MSound::fadeIn() {
  stopFade();
  currentVolume_ = 0;
  if (channel_) channel_->stop();
  // Starts silent and at position 0, not at startPosition_; the timer then raises the volume.
  channel_ = engine::AudioBackend::current().start(sound_, 0, loops_, 0);
  startFade(true);
}

void MSound::fadeOut() {
  stopFade();
  if (currentVolume_ == 0) return;
  startFade(false);
}

double MSound::stop() {
  stopFade();
  if (!channel_) return 0;
  double position = channel_->position();
  channel_->stop();
  return position;
}

void MSound::stopFade() {
  // The timer is stopped but not destroyed, because the end of a fade-out gets here from inside
  // that timer's own listener.
  if (fadeTimer_) fadeTimer_->stop();
}

void MSound::startFade(bool in) {
  // A fresh timer each time: the runtime it ticks on may have changed (tests).
  fadeTimer_ = std::make_unique<engine::Timer>(FADE_TICK_MS, FADE_MAX_TICKS);
  fadeTimer_->addEventListener(engine::EventType::TIMER, [this, in](engine::Event&) {
    if (in) {
      currentVolume_ += FADE_STEP;
      // Adding 0.05 repeatedly is inexact, so the tolerance keeps a rounding error from costing an
      // extra tick. A fade from 0 to 1 takes 20 ticks of 40 ms, or 800 ms.
      if (currentVolume_ >= targetVolume_ - EPSILON) {
        currentVolume_ = targetVolume_;
        fadeTimer_->stop();
      }
      applyVolume();
    } else {
      currentVolume_ -= FADE_STEP;
      applyVolume();
      if (currentVolume_ <= EPSILON) {
        currentVolume_ = 0;
        stop();
      }
    }
  });
  fadeTimer_->start();
}

}  // namespace quorrin
