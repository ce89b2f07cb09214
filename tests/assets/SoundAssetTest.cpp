// The rendered sounds, decoded as the game decodes them: 44.1 kHz, mono effects, no
// sample at or above -1 dBFS, loudness in one band, loops that repeat without a click
// and one-shot music that is short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AssetFiles.h"
#include "engine/audio/OggPages.h"

namespace fs = std::filesystem;
using namespace assettest;

namespace {

std::vector<fs::path> oggsIn(const std::string& folder) {
  std::vector<fs::path> out;
  const fs::path dir = assetsRoot() / folder;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".ogg") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

double peakDb(const Sound& s) {
  double peak = 0;
  for (float v : s.samples) peak = std::max(peak, static_cast<double>(std::abs(v)));
  return 20 * std::log10(std::max(peak, 1e-9));
}

// The loudest 200 ms of a sound (RMS over all channels), in dBFS.
double loudestDb(const Sound& s) {
  const std::size_t window = static_cast<std::size_t>(s.rate / 5) * s.channels;
  double best = 0, sum = 0;
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    sum += double(s.samples[i]) * s.samples[i];
    if (i >= window) sum -= double(s.samples[i - window]) * s.samples[i - window];
    best = std::max(best, sum / window);
  }
  return 10 * std::log10(std::max(best, 1e-12));
}

double rms(const Sound& s, std::size_t fromFrame, std::size_t frames, int channel) {
  double sum = 0;
  for (std::size_t i = fromFrame; i < fromFrame + frames; ++i) {
    const double v = s.samples[i * s.channels + channel];
    sum += v * v;
  }
  return std::sqrt(sum / frames);
}

}  // namespace

TEST(SoundAssets, EffectsAreMonoUnclippedAndMatchedInLoudness) {
  std::vector<fs::path> effects;
  for (const char* folder : {"Common/Sounds", "Menu/Sounds", "Game/Sounds"})
    for (auto& p : oggsIn(folder)) effects.push_back(p);
  ASSERT_EQ(effects.size(), 36u);
  double quietest = 0, loudest = -100;
  for (const auto& path : effects) {
    SCOPED_TRACE(path.filename().string());
    const Sound s = decodeOgg(path);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.rate, 44100);
    EXPECT_GT(s.frames(), 441u) << "shorter than 10 ms";
    EXPECT_LT(s.frames(), 44100u * 4) << "an effect should be over in a few seconds";
    EXPECT_LE(peakDb(s), -1.0);
    const double level = loudestDb(s);
    quietest = std::min(quietest, level);
    loudest = std::max(loudest, level);
    EXPECT_GT(level, -32.0) << "too quiet beside the others";
    EXPECT_LT(level, -8.0) << "too loud beside the others";
  }
  EXPECT_LT(loudest - quietest, 16.0);
}

TEST(SoundAssets, LoopsRepeatWithoutAClick) {
  for (const char* name : {"Menu/Music/TitleMusic", "Menu/Music/MenuMusic", "Game/Music/BattleMusic"}) {
    SCOPED_TRACE(name);
    const fs::path path = assetsRoot() / (std::string(name) + ".ogg");
    ASSERT_TRUE(fs::exists(path));
    const Sound s = decodeOgg(path);
    EXPECT_EQ(s.rate, 44100);
    const double seconds = double(s.frames()) / s.rate;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 40.0);
    EXPECT_LE(peakDb(s), -1.0);
    const std::size_t n = s.frames();
    for (int c = 0; c < s.channels; ++c) {
      // The step from the last sample back to the first is an ordinary step of the music,
      std::vector<double> steps;
      for (std::size_t i = 1; i < n; ++i)
        steps.push_back(std::abs(s.samples[i * s.channels + c] - s.samples[(i - 1) * s.channels + c]));
      std::sort(steps.begin(), steps.end());
      const double seam = std::abs(s.samples[c] - s.samples[(n - 1) * s.channels + c]);
      EXPECT_LE(seam, std::max(steps[steps.size() * 99 / 100], 1e-3)) << "channel " << c;
      // and the music does not fade out at the end or in at the start.
      const std::size_t edge = s.rate / 10;
      const double end = rms(s, n - edge, edge, c), start = rms(s, 0, edge, c),
                   middle = rms(s, n / 2, edge, c);
      EXPECT_GT(end, middle * 0.25) << "channel " << c << " fades out";
      EXPECT_GT(start, middle * 0.25) << "channel " << c << " fades in";
    }
  }
}

TEST(SoundAssets, VictoryAndDefeatAreShortOneShots) {
  for (const char* name : {"Game/Music/BattleVictoryMusic", "Game/Music/BattleDefeatMusic"}) {
    SCOPED_TRACE(name);
    const Sound s = decodeOgg(assetsRoot() / (std::string(name) + ".ogg"));
    const double seconds = double(s.frames()) / s.rate;
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 8.0);
    EXPECT_LE(peakDb(s), -1.0);
    // A one-shot ends in silence, not cut off.
    EXPECT_LT(rms(s, s.frames() - s.rate / 20, s.rate / 20, 0), 0.01);
  }
}

// The page check in front of the decoders must pass every sound the game ships.
TEST(SoundAssets, EverySoundPassesThePageCheck) {
  std::size_t count = 0;
  for (const char* folder : {"Common/Sounds", "Menu/Sounds", "Menu/Music", "Game/Sounds", "Game/Music"})
    for (const auto& path : oggsIn(folder)) {
      SCOPED_TRACE(path.filename().string());
      const std::string bytes = readFile(path);
      EXPECT_NO_THROW(
          engine::checkOggPages(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), path.string()));
      ++count;
    }
  EXPECT_EQ(count, 41u);
}
