#pragma once

#include <memory>
#include <optional>

#include "engine/audio/Audio.h"

namespace quorrin {

class IPlayable {
public:
  virtual ~IPlayable() = default;
  // Starts a channel at `customPosition` ms (the sound's start position when none).
  virtual std::shared_ptr<engine::SoundChannel> play(std::optional<double> customPosition = std::nullopt) = 0;
  virtual void fadeIn() = 0;
  virtual void fadeOut() = 0;
  // Returns the position in ms at which the sound stopped.
  virtual double stop() = 0;
};

}  // namespace quorrin
