/*
 * Keeps the process-wide audio back end in one shared slot and passes each SoundChannel call, with
 * its channel id, to the back end that started the sound. A channel holds a plain pointer, so it
 * must not be used once that back end is destroyed.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/SilentAudio.h"

namespace engine {

namespace {
std::shared_ptr<AudioBackend>& currentBackend() {
  static std::shared_ptr<AudioBackend> backend = std::make_shared<SilentAudio>();
  return backend;
}
}  // namespace

AudioBackend::~AudioBackend() = default;

double SoundChannel::position() const { return backend_->position(id_); }
void SoundChannel::setVolume(double volume) { backend_->setVolume(id_, volume); }
void SoundChannel::stop() { backend_->stop(id_); }
bool SoundChannel::isPlaying() const { return backend_->isPlaying(id_); }

std::shared_ptr<SoundChannel> AudioBackend::start(const std::shared_ptr<SoundBuffer>& sound, double startMs,
                                                  int loops, double volume) {
  // When play() returns 0, the caller still gets a channel object, with id 0, not a null pointer.
  return std::make_shared<SoundChannel>(*this, play(sound, startMs, loops, volume));
}

AudioBackend& AudioBackend::current() { return *currentBackend(); }

std::shared_ptr<AudioBackend> AudioBackend::currentShared() { return currentBackend(); }

void AudioBackend::setCurrent(std::shared_ptr<AudioBackend> backend) {
  currentBackend() = backend ? std::move(backend) : std::make_shared<SilentAudio>();
}

}  // namespace engine
