#pragma once

#include <functional>
#include <map>

#include "engine/audio/Audio.h"

namespace engine {

// Length of an OGG Vorbis file in memory; throws std::runtime_error naming `source`.
double oggLengthMs(const std::vector<std::uint8_t>& bytes, const std::string& source);

// Plays nothing but keeps time, so that positions and ends behave as on a device.
// Used when no audio device opens, and (with a recorded log) by tests.
class SilentAudio : public AudioBackend {
public:
  // `nowMs` gives the time channels run on; the runtime's clock by default.
  explicit SilentAudio(std::function<double()> nowMs = {});

  std::string name() const override { return "silent"; }
  std::shared_ptr<SoundBuffer> decode(const std::vector<std::uint8_t>& bytes, const std::string& source) override;
  std::int64_t play(const std::shared_ptr<SoundBuffer>& sound, double startMs, int loops, double volume) override;
  void setVolume(std::int64_t channel, double volume) override;
  double position(std::int64_t channel) const override;
  void stop(std::int64_t channel) override;
  bool isPlaying(std::int64_t channel) const override;

  // What was asked of the device, for tests.
  struct Play {
    std::int64_t channel;
    const SoundBuffer* sound;
    double startMs;
    int loops;
    double volume;
  };
  const std::vector<Play>& plays() const { return plays_; }
  double volume(std::int64_t channel) const;
  int playingCount() const;

  // A sound of a given length, for tests.
  static std::shared_ptr<SoundBuffer> makeSound(double lengthMs);

private:
  struct Channel {
    std::shared_ptr<SoundBuffer> sound;
    double startedAt;
    double startMs;
    int loops;
    double volume;
    bool stopped = false;
    double stoppedPosition = 0;
  };
  double elapsed(const Channel& c) const;

  std::function<double()> now_;
  std::map<std::int64_t, Channel> channels_;
  std::vector<Play> plays_;
  std::int64_t next_ = 0;
};

}  // namespace engine
