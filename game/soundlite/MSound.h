#pragma once

#include <memory>
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/core/Timer.h"
#include "game/soundlite/IPlayable.h"

namespace quorrin {

// One sound of an asset group with its loop count, volume and fades.
class MSound : public IPlayable {
public:
  static constexpr double FADE_STEP = 0.05;
  static constexpr double FADE_TICK_MS = 40;
  static constexpr int FADE_MAX_TICKS = 100;

  explicit MSound(std::shared_ptr<engine::SoundBuffer> sound, int loops = 0, double volume = 1);
  ~MSound() override;

  std::shared_ptr<engine::SoundChannel> play(std::optional<double> customPosition = std::nullopt) override;
  void fadeIn() override;
  void fadeOut() override;
  double stop() override;

  double volume() const { return currentVolume_; }
  // Ignored for the current target or a negative value; kept to hundredths.
  void setVolume(double value);
  double targetVolume() const { return targetVolume_; }
  int loops() const { return loops_; }
  bool fading() const { return fadeTimer_ && fadeTimer_->running(); }
  const std::shared_ptr<engine::SoundChannel>& channel() const { return channel_; }

private:
  void stopFade();
  void startFade(bool in);
  void applyVolume();

  std::shared_ptr<engine::SoundBuffer> sound_;
  std::shared_ptr<engine::SoundChannel> channel_;
  double startPosition_ = 0;
  int loops_;
  double targetVolume_ = 1;
  double currentVolume_ = 1;
  std::unique_ptr<engine::Timer> fadeTimer_;
};

}  // namespace quorrin
