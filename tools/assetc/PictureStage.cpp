#include "PictureStage.h"

#include <algorithm>
#include <map>
#include <memory>
#include <regex>

#include "ArtSources.h"
#include "AtlasBuilder.h"
#include "BuildContext.h"
#include "BuildError.h"
#include "PngWriter.h"
#include "SvgRenderer.h"
#include "TaskGroup.h"

namespace assetc {

namespace {

constexpr int kBuckets = 3;

std::string bucketName(int b) { return std::to_string(b) + "x"; }

// Which atlas a bucketed picture joins in bucket b. At 3x the two flags need an atlas
// each ("Flags3xBlue", "Flags3xRed"); elsewhere a named atlas is its name + bucket.
std::string atlasFor(const PictureSource& pic, int b) {
  if (pic.atlas.empty()) return pic.group + bucketName(b);
  if (pic.atlas == "Flags" && b == 3) {
    if (pic.name.starts_with("Blue")) return "Flags3xBlue";
    if (pic.name.starts_with("Red")) return "Flags3xRed";
    throw BuildError(pic.origin, "a flag frame must start with 'Blue' or 'Red' (it picks the 3x atlas)");
  }
  return pic.atlas + bucketName(b);
}

void checkFrameName(const PictureSource& pic, Diagnostics& diag) {
  static const std::regex loading("LoadingCircle[0-9]{4}");
  static const std::regex flag("(Blue|Red) Flag[0-9]{4}");
  const std::regex& pattern = pic.atlas == "Flags" ? flag : loading;
  if (!std::regex_match(pic.name, pattern))
    diag.warning(pic.origin + ": frame '" + pic.name + "' of atlas '" + pic.atlas +
                 "' does not follow the four-digit frame naming");
}

}  // namespace

void PictureStage::run(BuildContext& ctx) {
  auto& diag = ctx.diagnostics();
  const std::vector<PictureSource> pictures = ArtSources::scan(ctx.sources(), diag);

  std::vector<const PictureSource*> bucketed, singles;
  for (const auto& p : pictures) (p.single.empty() ? bucketed : singles).push_back(&p);

  // Render every bucketed picture at every scale, and every single picture once.
  std::vector<std::unique_ptr<Sprite>> sprites(bucketed.size() * kBuckets);
  {
    TaskGroup tasks(ctx.pool(), diag);
    for (std::size_t i = 0; i < bucketed.size(); ++i) {
      for (int b = 1; b <= kBuckets; ++b) {
        tasks.run([&, i, b] {
          const PictureSource& pic = *bucketed[i];
          Bitmap full = SvgRenderer::render(pic, b);
          sprites[i * kBuckets + (b - 1)] =
              std::make_unique<Sprite>(Sprite::fromRender(pic.name, pic.origin, full));
        });
      }
    }
    for (const PictureSource* pic : singles) {
      tasks.run([&, pic] {
        // Singles are drawn opaque or tiled by the game: no trim, keep every pixel.
        Bitmap full = SvgRenderer::render(*pic, 1.0);
        // Scaled pictures are filtered in straight colour: transparent texels carry
        // their visible neighbours' colour, so that the game uploads them as read.
        full.bleedColour(1);
        ctx.assets().write(pic->single, PngWriter::encode(full), pic->origin);
        std::string key = pic->single.substr(0, pic->single.size() - 4);
        ctx.recordBuilt("single:" + key);
      });
    }
    tasks.wait();
  }

  // Atlases: group by (group, atlas name, bucket) in a sorted map, so the work list and
  // therefore every output is independent of thread timing.
  struct AtlasJob {
    std::string group, baseName;
    int bucket = 1;
    bool named = false;
    std::vector<const Sprite*> sprites;
  };
  std::map<std::string, AtlasJob> jobs;
  for (std::size_t i = 0; i < bucketed.size(); ++i) {
    const PictureSource& pic = *bucketed[i];
    if (!pic.atlas.empty()) checkFrameName(pic, diag);
    for (int b = 1; b <= kBuckets; ++b) {
      const Sprite* s = sprites[i * kBuckets + (b - 1)].get();
      if (!s) continue;  // its render failed and is already reported
      std::string atlas;
      try {
        atlas = atlasFor(pic, b);
      } catch (const BuildError& e) {
        if (b == kBuckets) diag.error(e.what());
        continue;
      }
      AtlasJob& job = jobs[pic.group + "/" + bucketName(b) + "/" + atlas];
      job.group = pic.group;
      job.baseName = atlas;
      job.bucket = b;
      job.named = !pic.atlas.empty();
      job.sprites.push_back(s);
    }
    ctx.recordBuilt("texture:" + pic.group + ":" + pic.name);
    if (!pic.atlas.empty()) ctx.recordBuilt("framed:" + pic.group + ":" + pic.atlas + ":" + pic.name);
  }

  TaskGroup tasks(ctx.pool(), diag);
  for (auto& entry : jobs) {
    AtlasJob& job = entry.second;
    tasks.run([&ctx, &job] {
      const std::string folder = "Atlases/" + job.group + "/" + bucketName(job.bucket);
      AtlasBuilder::build(ctx, job.sprites, folder, job.baseName, job.named,
                          job.group + "/" + bucketName(job.bucket));
    });
  }
  tasks.wait();
}

}  // namespace assetc
