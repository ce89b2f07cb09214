// gallery [--window] [--size WxH] [--bucket 1|2|3] OUTDIR
// Loads each asset group through the engine's asset manager and draws its pictures as
// a grid, one page per group, then writes each page as a PNG. With --window the pages
// are drawn in a real window (under Xvfb for a check of the GPU path); otherwise on
// the headless back end.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/assets/AssetManager.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Stage.h"
#include "engine/files/PngEncoder.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/text/TextField.h"

namespace fs = std::filesystem;

namespace {
// One PNG to write. The name serves both as the asset manager's name and as the file name, and the
// paths may be folders or single files.
struct Page {
  std::string name;
  std::vector<std::string> paths;
  bool single;  // a full-screen picture, drawn to fit
};

// Loading moves on while frames are advanced, so this blocks until the queue is done. A reported
// error also ends the loop and is rethrown as an exception, so the caller gets a manager only
// after a load without errors.
std::shared_ptr<engine::AssetManager> load(engine::Engine& engine, const Page& page, double scale) {
  auto manager = std::make_shared<engine::AssetManager>(page.name, scale);
  for (const auto& p : page.paths) manager->enqueue(p);
  std::string error;
  // Added before loadQueue so that a failure reported at once is caught too.
  manager->addEventListener(engine::EventType::IO_ERROR, [&](engine::Event& e) { error = *e.dataAs<std::string>(); });
  manager->loadQueue();
  while (manager->isLoading() && error.empty()) engine.runtime().advanceFrames(1);
  if (!error.empty()) throw std::runtime_error(error);
  return manager;
}

void layout(engine::Stage& stage, const engine::AssetManager& assets, const Page& page) {
  stage.removeChildren();
  const double w = stage.stageWidth(), h = stage.stageHeight();
  auto names = assets.getTextureNames();
  if (page.single) {
    for (const auto& name : names) {
      auto image = std::make_shared<engine::Image>(assets.getTexture(name));
      // The smaller ratio keeps the proportions and lets the whole picture fit; unlike in the
      // grid, it may enlarge. Only the first texture is shown.
      double s = std::min(w / image->width(), h / image->height());
      image->setScale(s);
      stage.addChild(image);
      break;
    }
    return;
  }
  // A grid of equal cells, each picture scaled down to fit its cell.
  int count = static_cast<int>(names.size());
  // Looks for the fewest columns that give roughly square cells. For 20 pictures at 1280 x 720, 5
  // columns give 25 * 0.5625 = 14 cells, too few, and 6 give 20.25, so the grid is 6 by 4.
  int cols = 1;
  while (cols * cols * h / w < count) ++cols;
  int rows = (count + cols - 1) / cols;
  // With no pictures `rows` is 0; the max avoids dividing by it.
  double cw = w / cols, ch = h / std::max(rows, 1);
  for (int i = 0; i < count; ++i) {
    auto image = std::make_shared<engine::Image>(assets.getTexture(names[i]));
    // The cap of 1.0 keeps small pictures at their own size, and the 6 leaves 3 pixels free on
    // each side. The scale must be set before the position, as the centring reads the width and
    // height again.
    double s = std::min({1.0, (cw - 6) / image->width(), (ch - 6) / image->height()});
    image->setScale(s);
    image->setPosition((i % cols) * cw + (cw - image->width()) / 2, (i / cols) * ch + (ch - image->height()) / 2);
    stage.addChild(image);
  }
}
}  // namespace

int main(int argc, char** argv) {
  engine::EngineConfig config;
  config.width = 1280;
  config.height = 720;
  config.headless = true;
  int bucket = 2;
  fs::path out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--window") {
      config.headless = false;
    } else if (a == "--size" && i + 1 < argc) {
      // Text that doesn't parse leaves the default size in place.
      std::sscanf(argv[++i], "%dx%d", &config.width, &config.height);
    } else if (a == "--bucket" && i + 1 < argc) {
      bucket = std::atoi(argv[++i]);
    } else {
      // Any argument not matched above is taken as the output folder, and the last one wins.
      out = a;
    }
  }
  // atoi gives 0 for text that is not a number, so the range check rejects that as well.
  if (out.empty() || bucket < 1 || bucket > 3) {
    std::fputs("usage: gallery [--window] [--size WxH] [--bucket 1|2|3] OUTDIR\n", stderr);
    return 2;
  }
  try {
    config.clock = std::make_shared<engine::ManualClock>();
    engine::Engine engine(config);
    const fs::path a = fs::path(QUORRIN_ASSETS_DIR);
    const std::string b = std::to_string(bucket) + "x";
    std::vector<Page> pages{{"Loader", {a / "Loader"}, false},
                            {"Preloader", {a / "Loader/Preloader.png"}, true},
                            {"MainMenuBG", {a / "MainMenuBG.png"}, true},
                            {"ShareBG", {a / "ShareBG.png"}, true}};
    for (const char* g : {"Common", "Main", "Welcome", "Area", "Hero", "Abilities", "Units", "Buy", "More", "Game"})
      pages.push_back({g, {a / "Atlases" / g / b}, false});
    for (const char* area : {"GrassLand", "Woods"}) pages.push_back({std::string("Ground") + area, {a / "Ground" / area}, false});
    fs::create_directories(out);
    // Bucket 2 at a width of 1280 gives 2 * 720 / 1280 = 1.125. Single pictures are loaded at 1.0
    // instead, since layout fits them to the stage anyway.
    double scale = bucket * 720.0 / config.width;
    for (const Page& page : pages) {
      auto assets = load(engine, page, page.single ? 1.0 : scale);
      layout(engine.stage(), *assets, page);
      // The new layout has to be drawn by a frame before its pixels can be read back.
      engine.runtime().advanceFrames(1);
      engine::Bitmap pixels;
      if (!engine.backend() || !engine.backend()->readPixels(pixels))
        throw std::runtime_error("the back end cannot read its pixels back");
      engine::PngEncoder::writeFile(pixels, (out / (page.name + ".png")).string());
      std::printf("%s: %zu pictures\n", page.name.c_str(), assets->getTextureNames().size());
    }
  } catch (const std::exception& e) {
    // A failure stops the run at that page; the pages already written stay in the folder.
    std::fprintf(stderr, "gallery: %s\n", e.what());
    return 1;
  }
  return 0;
}
