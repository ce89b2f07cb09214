#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>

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

  // What was asked of the device, for tests. The record stays bounded however long the run: the
  // last RECENT_PLAYS starts in order, a count per live sound, and the count of every start.
  struct Play {
    std::int64_t channel;
    const SoundBuffer* sound;
    double startMs;
    int loops;
    double volume;
  };
  static constexpr std::size_t RECENT_PLAYS = 256;
  const std::deque<Play>& plays() const { return plays_; }
  // Starts of this sound while it lives (a new sound at a dead one's address starts from 0).
  int startsOf(const SoundBuffer* sound) const;
  std::size_t startCount() const { return starts_; }
  double volume(std::int64_t channel) const;
  int playingCount() const;
  // Channels still answered for: every playing one and some that ended or were stopped.
  std::size_t channelCount() const { return channels_.size(); }
  // Ended and stopped channels are forgotten once the table holds this many, as a device's
  // back end reuses its channels; a playing one is never forgotten.
  static constexpr std::size_t CHANNEL_TABLE = 64;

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
  struct Starts {
    std::weak_ptr<SoundBuffer> sound;
    int count = 0;
  };
  void countStart(const std::shared_ptr<SoundBuffer>& sound);

  std::deque<Play> plays_;
  std::unordered_map<const SoundBuffer*, Starts> startsBySound_;
  std::size_t startsPruneAt_ = 64;
  std::size_t starts_ = 0;
  std::int64_t next_ = 0;
};

}  // namespace engine
