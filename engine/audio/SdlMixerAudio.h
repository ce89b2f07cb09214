#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace engine {

// SDL2_mixer on the default audio device: every sound is a decoded chunk on its own
// mixer channel, so effects overlap and music tracks can cross-fade.
// decode() may run on several threads at once: Ogg Vorbis is decoded by our own code, a stream
// per call, into the device's layout; only WAV (and Ogg on a device that is not 16-bit) goes
// through SDL_mixer's loader, one call at a time.
class SdlMixerAudio : public AudioBackend {
public:
  // Throws std::runtime_error with SDL's message when no device opens.
  SdlMixerAudio();
  ~SdlMixerAudio() override;

  std::string name() const override;
  std::shared_ptr<SoundBuffer> decode(const std::vector<std::uint8_t>& bytes, const std::string& source) override;
  std::int64_t play(const std::shared_ptr<SoundBuffer>& sound, double startMs, int loops, double volume) override;
  void setVolume(std::int64_t channel, double volume) override;
  double position(std::int64_t channel) const override;
  void stop(std::int64_t channel) override;
  bool isPlaying(std::int64_t channel) const override;

  // The mixer's chunk of a sound this back end decoded, or null (tests compare decoders).
  static const Mix_Chunk* chunkOf(const SoundBuffer& sound);

private:
  struct Playing;
  int mixerChannel(std::int64_t id) const;

  std::map<std::int64_t, std::unique_ptr<Playing>> playing_;
  std::int64_t next_ = 0;
  int frequency_ = 44100;
  int outChannels_ = 2;
  int bytesPerFrame_ = 4;
  bool decodeOgg_ = false;
};

}  // namespace engine
