// assetc: builds the game's Assets tree from the editable sources in assets/.
//
//   assetc --sources <assets dir> --out <Assets dir> [--sheets <dir>] [--jobs N] [--list-missing]
//
// Stages (each writes its own part of the tree; all run in one thread pool):
//   pictures    assets/art/        -> Atlases/<Group>/<b>/, Loader/, MainMenuBG.png, ShareBG.png, Ground/
//   fonts       assets/fonts/      -> the bitmap fonts in Atlases/Common/<b>/
//   sounds      assets/sounds/     -> Common/Sounds, Menu/Sounds, Menu/Music, Game/Sounds, Game/Music
//   data        assets/forts/, assets/data/ -> Game/Forts/, Common/games-ids.xml
//   particles   assets/particles/  -> Game/Particles/
//   characters  assets/characters/ -> Characters/ (skeleton.xml, the Characters<b> atlases)
// The same sources always give the same bytes. Files of the output that the run did not
// produce are removed. The exit status is 1 when any source is broken (assets/manifest.txt,
// the list of names the game loads, among them); missing manifest names only give a summary
// line (the asset tests are what fails on them).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BuildContext.h"
#include "BuildError.h"
#include "CharacterStage.h"
#include "DataStage.h"
#include "FontStage.h"
#include "Manifest.h"
#include "ParticleStage.h"
#include "PictureStage.h"
#include "SoundStage.h"
#include "TaskGroup.h"

namespace {

struct Options {
  std::string sources, out, sheets;
  unsigned jobs = 0;
  bool listMissing = false;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "assetc: %s\nusage: assetc --sources <assets dir> --out <Assets dir> [--sheets <dir>] "
               "[--jobs N] [--list-missing]\n",
               why);
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(("missing value after " + a).c_str());
      return argv[++i];
    };
    if (a == "--sources")
      o.sources = value();
    else if (a == "--out")
      o.out = value();
    else if (a == "--sheets")
      o.sheets = value();
    else if (a == "--jobs")
      o.jobs = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
    else if (a == "--list-missing")
      o.listMissing = true;
    else
      usage(("unknown argument " + a).c_str());
  }
  if (o.sources.empty() || o.out.empty()) usage("--sources and --out are required");
  if (o.sheets.empty()) o.sheets = o.out + "-contact-sheets";
  if (o.jobs == 0) {
    if (const char* env = std::getenv("QUORRIN_ASSETC_JOBS"))
      o.jobs = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
  }
  if (o.jobs == 0) o.jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const auto start = std::chrono::steady_clock::now();
  assetc::BuildContext ctx(options.sources, options.out, options.sheets, options.jobs);

  // Read first, but a broken manifest still lets every stage report its own faults.
  std::optional<assetc::Manifest> manifest;
  try {
    const auto file = std::filesystem::path(options.sources) / "manifest.txt";
    manifest = assetc::Manifest::read(file, ctx.describe(file));
  } catch (const assetc::BuildError& e) {
    ctx.diagnostics().error(e.what());
  }

  std::vector<std::unique_ptr<assetc::Stage>> stages;
  stages.push_back(std::make_unique<assetc::PictureStage>());
  stages.push_back(std::make_unique<assetc::FontStage>());
  stages.push_back(std::make_unique<assetc::SoundStage>());
  stages.push_back(std::make_unique<assetc::DataStage>());
  stages.push_back(std::make_unique<assetc::ParticleStage>());
  stages.push_back(std::make_unique<assetc::CharacterStage>());
  {
    assetc::TaskGroup all(ctx.pool(), ctx.diagnostics());
    for (auto& stage : stages) all.run([&ctx, s = stage.get()] { s->run(ctx); });
    all.wait();
  }

  std::vector<std::string> misplaced, missing;
  if (manifest) missing = manifest->missing(ctx.built(), misplaced);
  for (const auto& m : misplaced) ctx.diagnostics().warning(m);
  ctx.diagnostics().print();
  if (ctx.diagnostics().failed()) {
    std::fprintf(stderr, "assetc: %zu error(s); the Assets tree is incomplete\n",
                 ctx.diagnostics().errorCount());
    return 1;
  }
  ctx.assets().prune();
  ctx.sheets().prune();

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetc: %zu files in %s (%zu changed) in %.1f s with %u threads\n", ctx.assets().fileCount(),
              options.out.c_str(), ctx.assets().changedCount(), seconds, options.jobs);
  if (options.listMissing)
    for (const auto& m : missing) std::printf("assetc: missing %s\n", m.c_str());
  std::printf("assetc: %zu of %zu manifest names still missing%s\n", missing.size(),
              manifest->keys().size(),
              missing.empty() || options.listMissing ? "" : " (--list-missing lists them)");
  return 0;
}
