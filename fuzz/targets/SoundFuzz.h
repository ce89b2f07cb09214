#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SilentAudio.h"

namespace quorrinfuzz {

// Each input is a sound file, decoded by both back ends the game uses: the mixer's (the app, on the
// dummy audio driver here: Ogg by our own decoder into the device's layout, WAV by SDL_mixer) and the
// silent one's (headless runs).
class SoundFuzz {
public:
  SoundFuzz() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    try {
      mixer_ = std::make_unique<engine::SdlMixerAudio>();
    } catch (const std::runtime_error&) {
    }
  }

  int feed(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    for (engine::AudioBackend* backend :
         {static_cast<engine::AudioBackend*>(mixer_.get()), static_cast<engine::AudioBackend*>(&silent_)}) {
      if (!backend) continue;
      try {
        auto sound = backend->decode(bytes, "fuzz.ogg");
        (void)sound->lengthMs();
      } catch (const std::runtime_error&) {
      }
    }
    return 0;
  }

private:
  std::unique_ptr<engine::SdlMixerAudio> mixer_;
  engine::SilentAudio silent_;
};

}  // namespace quorrinfuzz
