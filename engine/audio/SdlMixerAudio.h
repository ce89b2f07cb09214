#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

// SDL2_mixer on the default audio device: every sound is a decoded chunk on its own
// mixer channel, so effects overlap and music tracks can cross-fade.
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

private:
  struct Playing;
  int mixerChannel(std::int64_t id) const;

  std::map<std::int64_t, std::unique_ptr<Playing>> playing_;
  std::int64_t next_ = 0;
  int frequency_ = 44100;
  int outChannels_ = 2;
  int bytesPerFrame_ = 4;
};

}  // namespace engine
