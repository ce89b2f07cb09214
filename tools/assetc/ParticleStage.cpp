#include "ParticleStage.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildContext.h"
#include "BuildError.h"

namespace fs = std::filesystem;

namespace assetc {

void ParticleStage::run(BuildContext& ctx) {
  const fs::path dir = ctx.sources() / "particles";
  if (!fs::is_directory(dir)) return;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pex") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string origin = ctx.describe(file);
    try {
      std::ifstream in(file, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      pugi::xml_document doc;
      const auto result = doc.load_buffer(text.data(), text.size());
      if (!result) throw BuildError(origin, std::string("malformed XML: ") + result.description());
      if (std::strcmp(doc.document_element().name(), "particleEmitterConfig") != 0)
        throw BuildError(origin, "the root element must be <particleEmitterConfig>");
      ctx.assets().write("Game/Particles/" + file.filename().string(), text, origin);
    } catch (const BuildError& e) {
      ctx.diagnostics().error(e.what());
    }
  }
}

}  // namespace assetc
