/*
 * Walks the group folders and gives each recipe file a task that parses, renders, matches
 * loudness, encodes and writes one Ogg file. The tasks share the build context and nothing else
 * from this method. One that throws is recorded by the TaskGroup while the others go on. The
 * method returns only after the last task has ended.
 */
#include "SoundStage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildContext.h"
#include "Loudness.h"
#include "OggEncoder.h"
#include "Rng.h"
#include "SoundRenderer.h"
#include "TaskGroup.h"

namespace fs = std::filesystem;

namespace assetc {

namespace {

const char* const kGroups[] = {"Common", "Menu", "Game"};

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

void SoundStage::run(BuildContext& ctx) {
  const fs::path root = ctx.sources() / "sounds";
  // A source tree without sounds is valid and simply builds nothing here.
  if (!fs::is_directory(root)) return;
  TaskGroup tasks(ctx.pool(), ctx.diagnostics());
  for (const auto& entry : fs::directory_iterator(root)) {
    if (!entry.is_directory()) continue;
    const std::string group = entry.path().filename().string();
    if (std::find(std::begin(kGroups), std::end(kGroups), group) == std::end(kGroups)) {
      ctx.diagnostics().warning(ctx.describe(entry.path()) +
                                ": not a sound group (Common, Menu, Game), ignored");
      continue;
    }
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(entry.path())) files.push_back(f.path());
    // Directory iteration has no specified order; sorting makes the order of tasks and warnings
    // within a group repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      const std::string ext = file.extension().string();
      if (ext != ".sfx" && ext != ".music") {
        if (ext != ".md") ctx.diagnostics().warning(ctx.describe(file) + ": not a sound recipe, ignored");
        continue;
      }
      // The path, group and extension are copied because the loop variables may be gone when the
      // task runs. The context is held by reference, which the wait at the end of this method
      // allows.
      tasks.run([&ctx, file, group, ext] {
        const std::string origin = ctx.describe(file);
        const std::string name = file.stem().string();
        const std::string text = readText(file);
        Pcm pcm;
        std::string folder;
        float quality = 0.4f;
        if (ext == ".sfx") {
          const EffectRecipe recipe = SoundRecipe::parseEffect(text, origin);
          pcm = SoundRenderer::renderEffect(recipe, name);
          Loudness::finish(pcm, Loudness::maxMomentary(pcm, 0.2), kEffectLufs + recipe.levelDb, kCeilingDb,
                           true);
          folder = "Sounds";
        } else {
          const MusicRecipe recipe = SoundRecipe::parseMusic(text, origin);
          pcm = SoundRenderer::renderMusic(recipe, name);
          // A limiter would break a loop's seam; music is only ever scaled.
          Loudness::finish(pcm, Loudness::integrated(pcm), kMusicLufs + recipe.levelDb, kCeilingDb, false);
          folder = "Music";
          quality = 0.1f;
        }
        const std::string rel = group + "/" + folder + "/" + name;
        // Hashing the output path keeps the stream serial the same from build to build, and lets
        // sounds of the same name in two groups have different ones.
        const auto serial = static_cast<std::uint32_t>(Rng::hash(rel));
        auto ogg = OggEncoder::encode(pcm, quality, serial, name);
        // Should the coding overshoot into the last decibel, scale down and encode again.
        const double limit = std::pow(10.0, kDecodedLimitDb / 20.0);
        for (int attempt = 0; attempt < 4; ++attempt) {
          const double peak = OggEncoder::decodedPeak(ogg);
          if (peak <= limit) break;
          // The limit of -1.5 dB is about 0.841, so a decoded peak of 0.9 scales the samples by
          // 0.841 / 0.9 * 0.97, about 0.907. The extra 3 percent leaves room for the next encoding
          // to overshoot differently. The scaling applies to the PCM, so coding losses don't pile
          // up.
          const float down = static_cast<float>(limit / peak * 0.97);
          for (auto& s : pcm.samples) s *= down;
          ogg = OggEncoder::encode(pcm, quality, serial, name);
        }
        ctx.assets().write(rel + ".ogg", ogg, origin);
        ctx.recordBuilt("sound:" + rel);
      });
    }
  }
  tasks.wait();
}

}  // namespace assetc
