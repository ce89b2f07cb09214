/*
 * Keeps time for sounds that are never heard. Starting one stores the clock's reading, and
 * position, playing state and end are worked out from it only when asked, so nothing runs in the
 * background. A channel can be queried until a later start finds the table full and drops those
 * that have ended or were stopped. Starts are also logged and counted per sound, apart from the
 * channels.
 */
#include "engine/audio/SilentAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/audio/VorbisStream.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
class TimedSound : public SoundBuffer {
public:
  explicit TimedSound(double ms) : ms_(ms) {}
  double lengthMs() const override { return ms_; }

private:
  double ms_;
};
}  // namespace

double oggLengthMs(const std::vector<std::uint8_t>& bytes, const std::string& source) {
  return VorbisStream(bytes, source).lengthMs();
}

SilentAudio::SilentAudio(std::function<double()> nowMs) : now_(std::move(nowMs)) {
  // With no current runtime the default clock reads 0, so time stands still for every channel.
  if (!now_) now_ = [] {
    Runtime* rt = Runtime::current();
    return rt ? rt->nowMs() : 0.0;
  };
}

std::shared_ptr<SoundBuffer> SilentAudio::makeSound(double lengthMs) { return std::make_shared<TimedSound>(lengthMs); }

std::shared_ptr<SoundBuffer> SilentAudio::decode(const std::vector<std::uint8_t>& bytes, const std::string& source) {
  // No samples are kept, only the length, so that positions and ends still behave.
  return std::make_shared<TimedSound>(oggLengthMs(bytes, source));
}

double SilentAudio::elapsed(const Channel& c) const { return now_() - c.startedAt; }

std::int64_t SilentAudio::play(const std::shared_ptr<SoundBuffer>& sound, double startMs, int loops, double volume) {
  if (!sound) return 0;
  if (channels_.size() >= CHANNEL_TABLE)
    std::erase_if(channels_, [this](const auto& kv) { return !isPlaying(kv.first); });
  std::int64_t id = ++next_;
  channels_[id] = Channel{sound, now_(), startMs, loops, volume};
  plays_.push_back({id, sound.get(), startMs, loops, volume});
  if (plays_.size() > RECENT_PLAYS) plays_.pop_front();
  countStart(sound);
  return id;
}

void SilentAudio::countStart(const std::shared_ptr<SoundBuffer>& sound) {
  ++starts_;
  Starts& s = startsBySound_[sound.get()];
  if (s.sound.expired()) s = Starts{sound, 0};  // new, or a dead sound's address taken again
  ++s.count;
  // The next threshold follows the survivors, so that sweeps stay rare: 64 entries with 50 alive
  // set it to 100, with 10 alive it stays 64.
  if (startsBySound_.size() >= startsPruneAt_) {
    std::erase_if(startsBySound_, [](const auto& kv) { return kv.second.sound.expired(); });
    startsPruneAt_ = std::max<std::size_t>(64, 2 * startsBySound_.size());
  }
}

int SilentAudio::startsOf(const SoundBuffer* sound) const {
  auto it = startsBySound_.find(sound);
  return it == startsBySound_.end() || it->second.sound.expired() ? 0 : it->second.count;
}

void SilentAudio::setVolume(std::int64_t channel, double volume) {
  auto it = channels_.find(channel);
  if (it != channels_.end()) it->second.volume = volume;
}

double SilentAudio::volume(std::int64_t channel) const {
  auto it = channels_.find(channel);
  return it == channels_.end() ? 0.0 : it->second.volume;
}

// Repeats begin again at startMs, not at 0: a 1000 ms sound started at 200 with loops 1 has a span
// of 800, stands at 300 after 900 ms and reports 1000 from 1600 ms on.
double SilentAudio::position(std::int64_t channel) const {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return 0.0;
  const Channel& c = it->second;
  if (c.stopped) return c.stoppedPosition;
  double span = std::max(0.0, c.sound->lengthMs() - c.startMs);
  double t = elapsed(c);
  // Must come before the fmod, which gives NaN for a zero span.
  if (span <= 0.0) return c.startMs;
  if (t >= span * (c.loops + 1)) return c.sound->lengthMs();
  return c.startMs + std::fmod(t, span);
}

void SilentAudio::stop(std::int64_t channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end() || it->second.stopped) return;
  // Taken before the flag is set, because position() answers with stoppedPosition from then on.
  it->second.stoppedPosition = position(channel);
  it->second.stopped = true;
}

bool SilentAudio::isPlaying(std::int64_t channel) const {
  auto it = channels_.find(channel);
  if (it == channels_.end() || it->second.stopped) return false;
  const Channel& c = it->second;
  // The same span as in position(), so both agree on the end; a start at or past the sound's
  // length never counts as playing.
  double span = std::max(0.0, c.sound->lengthMs() - c.startMs);
  return elapsed(c) < span * (c.loops + 1);
}

int SilentAudio::playingCount() const {
  int n = 0;
  for (const auto& [id, c] : channels_)
    if (isPlaying(id)) ++n;
  return n;
}

}  // namespace engine
