/*
 * Decodes Ogg and WAV bytes into mixer chunks and plays each start on a mixer channel of its own.
 * Callers hold ids that count up and are not reused, while mixer channels are. playing_ maps an id
 * to its record and g_owner maps a mixer channel to the id holding it; an id still sounds when the
 * two agree. play() fills both, the finish callback clears the owner, and a later play() drops the
 * ended records.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/audio/OggPages.h"

namespace engine {

namespace {
constexpr int MAX_CHANNELS = 256;
// Which of our channel ids owns each mixer channel; written by the audio thread
// when a channel finishes.
std::array<std::atomic<std::int64_t>, MAX_CHANNELS> g_owner{};

// SDL allocates what a WAV's chunk headers claim before it reads them: a file of a few kilobytes can
// ask for gigabytes. Every chunk must fit in the bytes there are.
void checkWaveChunks(const std::vector<std::uint8_t>& bytes, const std::string& source) {
  // Anything but a WAV passes through unchecked, so decode() can call this for both formats.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* size = bytes.data() + at + 4;
    std::size_t length = static_cast<std::size_t>(size[0]) | static_cast<std::size_t>(size[1]) << 8 |
                         static_cast<std::size_t>(size[2]) << 16 | static_cast<std::size_t>(size[3]) << 24;
    // The loop condition keeps this subtraction from wrapping. In a 44-byte file, the chunk at 12
    // may claim at most 24 bytes.
    if (length > bytes.size() - at - 8)
      throw std::runtime_error("cannot decode sound '" + source + "': a chunk claims " +
                               std::to_string(length) + " bytes, more than the file holds");
    // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
}

// The mixer also calls this for a halted channel. It just stores an atomic, because the mixer must
// not be called from inside this callback.
void onChannelFinished(int channel) {
  if (channel >= 0 && channel < MAX_CHANNELS) g_owner[channel].store(0);
}

// Owns the chunk and frees it with the last reference; a Playing record holds one such reference
// while its channel sounds.
class ChunkSound : public SoundBuffer {
public:
  ChunkSound(Mix_Chunk* chunk, double lengthMs) : chunk_(chunk), lengthMs_(lengthMs) {}
  ~ChunkSound() override { Mix_FreeChunk(chunk_); }
  double lengthMs() const override { return lengthMs_; }
  Mix_Chunk* chunk() const { return chunk_; }

private:
  Mix_Chunk* chunk_;
  double lengthMs_;
};
}  // namespace

// The sound reference must last as long as offsetChunk, whose samples lie inside that sound's
// buffer. Freeing the view releases its own header, not the samples.
struct SdlMixerAudio::Playing {
  std::shared_ptr<SoundBuffer> sound;
  Mix_Chunk* offsetChunk = nullptr;  // a view into the sound for a start position
  int channel = -1;
  Uint64 startedTicks = 0;
  double startMs = 0;
  // Negative means not stopped; stop() stores the position reached, which is 0 or more.
  double stoppedPosition = -1;
  ~Playing() {
    if (offsetChunk) Mix_FreeChunk(offsetChunk);
  }
};

SdlMixerAudio::SdlMixerAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    throw std::runtime_error(std::string("audio: ") + SDL_GetError());
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // The message is copied before the shutdown call can replace it. The destructor does not run
    // after a throwing constructor, so the subsystem is released here.
    std::string err = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error("audio: " + err);
  }
  Uint16 format = 0;
  // Lengths and offsets follow what the mixer reports, not what was asked for. 16-bit stereo gives
  // 16 / 8 * 2 = 4 bytes per frame.
  Mix_QuerySpec(&frequency_, &format, &outChannels_);
  bytesPerFrame_ = (SDL_AUDIO_BITSIZE(format) / 8) * outChannels_;
  Mix_AllocateChannels(32);
  Mix_ChannelFinished(onChannelFinished);
}

SdlMixerAudio::~SdlMixerAudio() {
  // Channels halt first, while the callback can still clear their owners; then the records and
  // their views are freed before the mixer closes.
  Mix_HaltChannel(-1);
  Mix_ChannelFinished(nullptr);
  playing_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerAudio::name() const {
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::string("SDL_mixer (") + (driver ? driver : "?") + ")";
}

std::shared_ptr<SoundBuffer> SdlMixerAudio::decode(const std::vector<std::uint8_t>& bytes,
                                                   const std::string& source) {
  // Only the two formats we ship reach the mixer; for anything else it would try its MOD, MP3 and
  // MIDI readers, one of which the fuzzer has seen leak. It tells them apart by their first bytes.
  const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
  const bool wave = bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
                    std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
  if (!ogg && !wave)
    throw std::runtime_error("cannot decode sound '" + source + "': neither an Ogg nor a WAV file");
  if (ogg) checkOggPages(bytes, source);
  checkWaveChunks(bytes, source);
  // The stream reads the caller's bytes in place and is closed before returning, so they need not
  // outlive this call.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // Closed here, not by the mixer: some of its failure paths forget to.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!chunk) throw std::runtime_error("cannot decode sound '" + source + "': " + Mix_GetError());
  // With 4-byte frames at 44100 Hz, 176400 bytes last 1000 ms.
  double ms = 1000.0 * chunk->alen / (static_cast<double>(bytesPerFrame_) * frequency_);
  return std::make_shared<ChunkSound>(chunk, ms);
}

// Returns -1 for an unknown or ended id. The owner check matters because channels are reused: if
// id 5 ended on channel 2 and id 9 took it, id 5 must not change id 9's sound.
int SdlMixerAudio::mixerChannel(std::int64_t id) const {
  auto it = playing_.find(id);
  if (it == playing_.end() || it->second->channel < 0) return -1;
  int ch = it->second->channel;
  return g_owner[ch].load() == id ? ch : -1;
}

std::int64_t SdlMixerAudio::play(const std::shared_ptr<SoundBuffer>& sound, double startMs, int loops,
                                 double volume) {
  auto* chunkSound = dynamic_cast<ChunkSound*>(sound.get());
  // A null sound, or one made by another back end, cannot be played here.
  if (!chunkSound) return 0;
  // Forget finished channels so the table stays small.
  std::erase_if(playing_, [this](const auto& kv) { return mixerChannel(kv.first) < 0; });

  auto p = std::make_unique<Playing>();
  p->sound = sound;
  p->startMs = std::max(0.0, startMs);
  Mix_Chunk* chunk = chunkSound->chunk();
  if (p->startMs > 0) {
    // The cast drops part frames before multiplying, so the view starts on a frame boundary. At
    // 44100 Hz with 4-byte frames, 250 ms is 11025 frames, or byte 44100.
    Uint32 offset = static_cast<Uint32>(p->startMs / 1000.0 * frequency_) * bytesPerFrame_;
    if (offset >= chunk->alen) return 0;
    p->offsetChunk = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
    chunk = p->offsetChunk;
  }
  // Loops repeat the chunk given here, so a view repeats from the start position and not from the
  // beginning of the sound.
  int ch = Mix_PlayChannel(-1, chunk, loops);
  if (ch < 0) {
    // An argument of -1 just reports the count. When no channel is free the pool doubles, 32 to 64
    // and so on up to MAX_CHANNELS, and the start is tried once more.
    int allocated = Mix_AllocateChannels(-1);
    if (allocated < MAX_CHANNELS) Mix_AllocateChannels(std::min(MAX_CHANNELS, allocated * 2));
    ch = Mix_PlayChannel(-1, chunk, loops);
  }
  if (ch < 0 || ch >= MAX_CHANNELS) return 0;
  std::int64_t id = ++next_;
  g_owner[ch].store(id);
  // A mixer channel keeps the volume of its previous sound, so it is set on every start.
  Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
  p->channel = ch;
  p->startedTicks = SDL_GetTicks64();
  playing_[id] = std::move(p);
  return id;
}

void SdlMixerAudio::setVolume(std::int64_t channel, double volume) {
  int ch = mixerChannel(channel);
  if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
}

double SdlMixerAudio::position(std::int64_t channel) const {
  auto it = playing_.find(channel);
  if (it == playing_.end()) return 0.0;
  const Playing& p = *it->second;
  if (p.stoppedPosition >= 0) return p.stoppedPosition;
  double length = p.sound->lengthMs();
  if (mixerChannel(channel) < 0) return length;
  // The clock wraps over the part that repeats: starting at 200 ms in a 1000 ms sound, 900 ms
  // later the position is 200 + 900 mod 800 = 300. The minimum of 1 keeps the divisor above zero.
  double span = std::max(1.0, length - p.startMs);
  double t = static_cast<double>(SDL_GetTicks64() - p.startedTicks);
  return p.startMs + std::fmod(t, span);
}

void SdlMixerAudio::stop(std::int64_t channel) {
  auto it = playing_.find(channel);
  if (it == playing_.end() || it->second->stoppedPosition >= 0) return;
  // Must come before the halt, which clears the owner and would make position() report the full
  // length. A second stop keeps the first position.
  it->second->stoppedPosition = position(channel);
  int ch = mixerChannel(channel);
  if (ch >= 0) Mix_HaltChannel(ch);
}

bool SdlMixerAudio::isPlaying(std::int64_t channel) const {
  auto it = playing_.find(channel);
  return it != playing_.end() && it->second->stoppedPosition < 0 && mixerChannel(channel) >= 0;
}

}  // namespace engine
