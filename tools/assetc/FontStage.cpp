/*
 * Bakes each .font recipe in the fonts folder at three scales and writes a descriptor and a page
 * for each. Every recipe is one task on the context's pool, and run waits for them all before it
 * returns. Without a fonts folder it does nothing.
 */
#include "FontStage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildContext.h"
#include "BuildError.h"
#include "FontBaker.h"
#include "FontRecipe.h"
#include "TaskGroup.h"

namespace fs = std::filesystem;

namespace assetc {

void FontStage::run(BuildContext& ctx) {
  const fs::path dir = ctx.sources() / "fonts";
  if (!fs::is_directory(dir)) return;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".font")
      files.push_back(e.path());
    else if (e.path().extension() != ".md")
      ctx.diagnostics().warning(ctx.describe(e.path()) + ": not a font recipe, ignored");
  }
  // Directory order is unspecified; sorting starts the tasks in the same order on each run.
  std::sort(files.begin(), files.end());
  TaskGroup tasks(ctx.pool(), ctx.diagnostics());
  for (const auto& file : files) {
    // file is captured by value because the task may run after the loop has moved on.
    tasks.run([&ctx, file] {
      const std::string origin = ctx.describe(file);
      std::ifstream in(file, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const FontRecipe recipe = FontRecipe::parse(text, file.stem().string(), origin);
      for (int b = 1; b <= 3; ++b) {
        const std::string bucket = std::to_string(b) + "x";
        const std::string fontName = recipe.name + bucket;
        const BakedFont baked = FontBaker::bake(recipe, b, fontName);
        const std::string folder = "Atlases/Common/" + bucket + "/";
        ctx.assets().write(folder + fontName + ".fnt", baked.descriptor, origin);
        ctx.assets().write(folder + fontName + ".png", baked.page, origin);
      }
      // Comes after all three buckets, so a recipe that throws midway is not recorded as built.
      ctx.recordBuilt("font:" + recipe.name);
    });
  }
  tasks.wait();
}

}  // namespace assetc
