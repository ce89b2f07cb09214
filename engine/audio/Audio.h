#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded sound, ready to play on any number of channels at once.
class SoundBuffer {
public:
  virtual ~SoundBuffer() = default;
  virtual double lengthMs() const = 0;
};

class AudioBackend;

// One playing instance of a sound. It keeps answering after the sound ended
// (not playing, position at the end) and after stop().
class SoundChannel {
public:
  SoundChannel(AudioBackend& backend, std::int64_t id) : backend_(&backend), id_(id) {}
  // Milliseconds into the sound.
  double position() const;
  void setVolume(double volume);
  void stop();
  bool isPlaying() const;
  std::int64_t id() const { return id_; }

private:
  AudioBackend* backend_;
  std::int64_t id_;
};

// The audio device. Effects overlap on as many channels as needed; a loop count
// of n plays the sound n + 1 times, restarting at the start position.
class AudioBackend {
public:
  virtual ~AudioBackend();

  virtual std::string name() const = 0;
  // Decodes an encoded sound (OGG, WAV); throws std::runtime_error naming `source`.
  virtual std::shared_ptr<SoundBuffer> decode(const std::vector<std::uint8_t>& bytes,
                                              const std::string& source) = 0;
  // Returns a channel id > 0, or 0 when the sound cannot play now.
  virtual std::int64_t play(const std::shared_ptr<SoundBuffer>& sound, double startMs, int loops,
                            double volume) = 0;
  virtual void setVolume(std::int64_t channel, double volume) = 0;
  virtual double position(std::int64_t channel) const = 0;
  virtual void stop(std::int64_t channel) = 0;
  virtual bool isPlaying(std::int64_t channel) const = 0;

  std::shared_ptr<SoundChannel> start(const std::shared_ptr<SoundBuffer>& sound, double startMs, int loops,
                                      double volume);

  // The process-wide back end; a silent one until the app installs another.
  static AudioBackend& current();
  // The same, shared: for work that must keep the back end alive while it runs (decoding threads).
  static std::shared_ptr<AudioBackend> currentShared();
  static void setCurrent(std::shared_ptr<AudioBackend> backend);
};

}  // namespace engine
