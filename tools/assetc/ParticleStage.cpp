#include "ParticleStage.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildContext.h"
#include "BuildError.h"

namespace fs = std::filesystem;

namespace assetc {

namespace {

// The values every configuration must give, so that no emitter falls back on a default
// nobody chose (the blend factors above all: the emitters are drawn with no blend mode of
// their own).
void checkConfiguration(const pugi::xml_node& root, const std::string& origin) {
  static const char* const valued[] = {"emitterType",
                                       "maxParticles",
                                       "duration",
                                       "particleLifeSpan",
                                       "particleLifespanVariance",
                                       "angle",
                                       "angleVariance",
                                       "speed",
                                       "speedVariance",
                                       "radialAcceleration",
                                       "tangentialAcceleration",
                                       "startParticleSize",
                                       "finishParticleSize",
                                       "rotationStart",
                                       "rotationEnd",
                                       "blendFuncSource",
                                       "blendFuncDestination"};
  for (const char* name : valued) {
    const pugi::xml_node node = root.child(name);
    if (!node || !node.attribute("value"))
      throw BuildError(origin, std::string("missing <") + name + " value=\"...\"/>");
    char* end = nullptr;
    const char* text = node.attribute("value").value();
    std::strtod(text, &end);
    if (end == text || *end != '\0')
      throw BuildError(origin, std::string("<") + name + "> value '" + text + "' is not a number");
  }
  for (const char* name : {"sourcePositionVariance", "gravity"})
    if (!root.child(name).attribute("x") || !root.child(name).attribute("y"))
      throw BuildError(origin, std::string("missing <") + name + " x=\"...\" y=\"...\"/>");
  for (const char* name : {"startColor", "finishColor"})
    for (const char* channel : {"red", "green", "blue", "alpha"}) {
      const double v = root.child(name).attribute(channel).as_double(-1);
      if (v < 0 || v > 1) throw BuildError(origin, std::string("<") + name + "> " + channel + " must be in 0..1");
    }
  if (root.child("maxParticles").attribute("value").as_int() < 1)
    throw BuildError(origin, "maxParticles must be at least 1");
}

}  // namespace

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
      const pugi::xml_node root = doc.document_element();
      if (std::strcmp(root.name(), "particleEmitterConfig") != 0)
        throw BuildError(origin, "the root element must be <particleEmitterConfig>");
      checkConfiguration(root, origin);
      ctx.assets().write("Game/Particles/" + file.filename().string(), text, origin);
      ctx.recordBuilt("data:Game/Particles/" + file.stem().string());
    } catch (const BuildError& e) {
      ctx.diagnostics().error(e.what());
    }
  }
}

}  // namespace assetc
