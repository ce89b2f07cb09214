/*
 * Decodes the .ogg files found under the assets folder through the SDL_mixer back end and compares
 * the results with a second decoding, either on other threads or by SDL_mixer itself. The fixture
 * builds the back end and loads the files into memory before each test; where the back end can't
 * be built, the test is skipped, not failed. WAV input is made in memory, and the damaged input is
 * a real Ogg file cut short.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SdlMixerAudio.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
struct SoundFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

std::vector<SoundFile> shippedSounds() {
  std::vector<SoundFile> sounds;
  for (const auto& entry : fs::recursive_directory_iterator(QUORRIN_ASSETS_DIR))
    if (entry.path().extension() == ".ogg") {
      std::ifstream in(entry.path(), std::ios::binary);
      sounds.push_back({entry.path().string(), {std::istreambuf_iterator<char>(in), {}}});
    }
  return sounds;
}

// Builds a 16-bit PCM WAV in memory. `frames` holds single samples, interleaved when there are
// several channels, so 44100 mono samples give 88200 data bytes and a RIFF size of 36 + 88200 =
// 88236.
std::vector<std::uint8_t> waveOf(const std::vector<std::int16_t>& frames, int channels, int rate) {
  auto put32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Tags byte by byte: GCC 12 misreads a list inserted into an empty vector as an overflow.
  auto tag = [](std::vector<std::uint8_t>& out, const char* text) {
    for (; *text; ++text) out.push_back(static_cast<std::uint8_t>(*text));
  };
  std::vector<std::uint8_t> out;
  const std::uint32_t data = static_cast<std::uint32_t>(frames.size() * 2);
  tag(out, "RIFF");
  put32(out, 36 + data);
  tag(out, "WAVEfmt ");
  put32(out, 16);
  // Two 16-bit fields go out in one call, the low half first: format 1, then the channel count.
  put32(out, 1u | static_cast<std::uint32_t>(channels) << 16);
  put32(out, static_cast<std::uint32_t>(rate));
  put32(out, static_cast<std::uint32_t>(rate * channels * 2));
  put32(out, static_cast<std::uint32_t>(channels * 2) | 16u << 16);
  tag(out, "data");
  put32(out, data);
  for (std::int16_t s : frames) {
    out.push_back(static_cast<std::uint8_t>(s & 0xff));
    out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
  }
  return out;
}

class SdlMixerAudioTest : public ::testing::Test {
protected:
  // The driver is set before the back end is built, and the 0 leaves a value already in the
  // environment in force.
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    try {
      audio = std::make_unique<SdlMixerAudio>();
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << e.what();
    }
    sounds = shippedSounds();
    ASSERT_FALSE(sounds.empty());
  }
  std::unique_ptr<SdlMixerAudio> audio;
  std::vector<SoundFile> sounds;
};
}  // namespace

// The asset workers decode a group's sounds side by side; the mixer's own loader crashed when
// two ran at once.
TEST_F(SdlMixerAudioTest, TheGamesSoundsDecodeOnFourThreadsAtOnceAsOnOne) {
  // The threads come first: the mixer opens its decoders on their first use.
  std::vector<std::vector<double>> seen(4, std::vector<double>(sounds.size(), -1));
  {
    // The jthreads join at the closing brace, so `seen` is complete before it is compared.
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
      threads.emplace_back([&, t] {
        for (int round = 0; round < 3; ++round)
          for (std::size_t i = 0; i < sounds.size(); ++i) {
            // Each thread starts at its own place, so that different files meet as well as the same.
            const std::size_t k = (i + t * sounds.size() / seen.size()) % sounds.size();
            // With 10 sounds the threads start at 0, 2, 5 and 7. Each writes only its own row, so
            // no lock is needed.
            seen[t][k] = audio->decode(sounds[k].bytes, sounds[k].path)->lengthMs();
          }
      });
  }
  std::vector<double> lengths;
  for (const SoundFile& s : sounds) lengths.push_back(audio->decode(s.bytes, s.path)->lengthMs());
  for (const auto& thread : seen) EXPECT_EQ(thread, lengths);
}

TEST_F(SdlMixerAudioTest, OurOggDecodingGivesTheMixersOwnChunk) {
  for (const SoundFile& s : sounds) {
    SCOPED_TRACE(s.path);
    auto ours = audio->decode(s.bytes, s.path);
    const Mix_Chunk* chunk = SdlMixerAudio::chunkOf(*ours);
    ASSERT_TRUE(chunk);
    SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), static_cast<int>(s.bytes.size()));
    // The 1 hands `rw` over to the mixer, which closes it even when loading fails.
    Mix_Chunk* theirs = Mix_LoadWAV_RW(rw, 1);
    ASSERT_TRUE(theirs) << Mix_GetError();
    // Must stop the test on a mismatch, as the loop below indexes both buffers by one length.
    ASSERT_EQ(chunk->alen, theirs->alen);
    // The mixer converts through floats on its way to the device's layout: a step of rounding.
    int largest = 0;
    for (Uint32 at = 0; at + 1 < chunk->alen; at += 2) {
      std::int16_t a, b;
      std::memcpy(&a, chunk->abuf + at, 2);
      std::memcpy(&b, theirs->abuf + at, 2);
      largest = std::max(largest, std::abs(a - b));
    }
    EXPECT_LE(largest, 1);
    Mix_FreeChunk(theirs);
  }
}

TEST_F(SdlMixerAudioTest, WavStillGoesThroughTheMixerAndDamageIsNamed) {
  std::vector<std::int16_t> frames(44100, 1000);
  auto wave = audio->decode(waveOf(frames, 1, 44100), "Beep.wav");
  EXPECT_NEAR(wave->lengthMs(), 1000.0, 1.0);
  // Keeps the start of a genuine file, so the decoder meets a valid beginning and then runs out of
  // data.
  std::vector<std::uint8_t> cut(sounds.front().bytes.begin(), sounds.front().bytes.begin() + 200);
  try {
    audio->decode(cut, "Cut.ogg");
    ADD_FAILURE() << "a cut Ogg file was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("'Cut.ogg'"), std::string::npos) << e.what();
  }
}
