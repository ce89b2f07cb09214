/*
 * Checks the particle configurations in the sources, copies the good ones unchanged into the
 * Assets tree and draws a contact sheet of the bursts. run parses each .pex file, has
 * checkConfiguration refuse incomplete ones, then writes it, records its key and keeps the parsed
 * document. A fault is reported and costs that file alone. writePreview comes last, since it pairs
 * the kept documents with rendered textures.
 */
#include "ParticleStage.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "ArtSources.h"
#include "BuildContext.h"
#include "BuildError.h"
#include "ParticlePreview.h"
#include "SvgRenderer.h"

namespace fs = std::filesystem;

namespace assetc {

namespace {

// The values every configuration must give, so that no emitter falls back on a default
// nobody chose (the blend factors above all: the emitters are drawn with no blend mode of
// their own).
void checkConfiguration(const pugi::xml_node& root, const std::string& origin) {
  // Size, rotation and colour variances are not in this list, so a file may leave them out; the
  // preview then reads them as 0.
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
    // strtod leaves end at the first character it did not use: "12px" stops at the p and is
    // refused, and an empty text leaves end at its start.
    std::strtod(text, &end);
    if (end == text || *end != '\0')
      throw BuildError(origin, std::string("<") + name + "> value '" + text + "' is not a number");
  }
  for (const char* name : {"sourcePositionVariance", "gravity"})
    if (!root.child(name).attribute("x") || !root.child(name).attribute("y"))
      throw BuildError(origin, std::string("missing <") + name + " x=\"...\" y=\"...\"/>");
  for (const char* name : {"startColor", "finishColor"})
    for (const char* channel : {"red", "green", "blue", "alpha"}) {
      // The default of -1 lets the range test below also catch a missing colour or channel.
      const double v = root.child(name).attribute(channel).as_double(-1);
      if (v < 0 || v > 1)
        throw BuildError(origin, std::string("<") + name + "> " + channel + " must be in 0..1");
    }
  // The value is read as an integer, so "0.5", which passes the number test above, counts as 0 and
  // is refused here.
  if (root.child("maxParticles").attribute("value").as_int() < 1)
    throw BuildError(origin, "maxParticles must be at least 1");
}

// The bursts as the game plays them (its kinds, emitter scales, emit times and area textures),
// for the contact sheets. The textures are the game group's sources, rendered here again.
void writePreview(BuildContext& ctx,
                  const std::map<std::string, std::unique_ptr<pugi::xml_document>>& configs) {
  Diagnostics quiet;  // the picture stage reports these sources' faults
  const auto sources =
      ArtSources::scanFolder(ctx.sources(), ctx.sources() / "art/Game/Particles", "Game", "", quiet);
  std::map<std::string, Bitmap> textures;
  // One texture that cannot be rendered drops the whole sheet; the configurations were written
  // earlier and are not affected.
  try {
    for (const auto& pic : sources)
      textures[pic.name] = SvgRenderer::render(pic, ParticlePreview::kTextureScale);
  } catch (const BuildError&) {
    return;
  }
  // The rows scaled by half of this get about 0.89 battle units for each emitter unit, the others
  // about 1.78.
  constexpr double kHd = 1280.0 / 720.0;
  struct Kind {
    const char* label;
    const char* config;
    const char* texture;
    double scale, emitFor;
  };
  // The order here is the order of rows. The label is printed and also seeds the random numbers,
  // so rewording it changes the particles drawn.
  const Kind kinds[] = {{"dust", "dust", "dust", 0.5 * kHd, 0.05},
                        {"blood / cloud", "cloud", "cloud", 0.5 * kHd, 0.1},
                        {"GrassLand stoneParts", "stoneParts", "GrassLand stoneParts", kHd, 0.1},
                        {"Woods stoneLongParts", "stoneLongParts", "Woods stoneParts", kHd, 0.1},
                        {"GrassLand woodParts", "woodParts", "GrassLand woodParts", kHd, 0.1},
                        {"Woods woodLongParts", "woodLongParts", "Woods woodParts", kHd, 0.1},
                        {"crateParts", "crateParts", "crateParts", kHd, 0.1},
                        {"explosion", "explosion", "explosion", kHd, 0.05},
                        {"muzzle (angle -0.3 rad)", "muzzle", "muzzle", kHd, 0.05},
                        {"firework (white)", "firework", "firework", kHd, 0.1}};
  std::vector<pugi::xml_node> roots;
  std::vector<ParticlePreview::Burst> bursts;
  // The bursts keep pointers to elements of roots, so the vector must not reallocate while it
  // grows; the room for each kind is taken beforehand.
  roots.reserve(std::size(kinds));
  for (const Kind& k : kinds) {
    const auto c = configs.find(k.config);
    const auto t = textures.find(k.texture);
    // A configuration that failed its check is not in configs, so its row is left out and the
    // others still appear.
    if (c == configs.end() || t == textures.end()) continue;
    // The node is a handle into the document that configs owns, so the muzzle angle set after this
    // loop, about -17.2 degrees, still reaches the burst. That edit stays in memory, as the asset
    // was written from the file's text.
    roots.push_back(c->second->document_element());
    bursts.push_back({k.label, &roots.back(), &t->second, k.scale, k.emitFor});
  }
  // The game turns the muzzle along the barrel: show a shot a little above level.
  if (auto m = configs.find("muzzle"); m != configs.end())
    m->second->document_element().child("angle").attribute("value").set_value(-0.3 * 180 / 3.14159265358979);
  // Drawing waits until here because the angle must be set first; with no bursts, no sheet is
  // written.
  if (!bursts.empty())
    ctx.sheets().write("Particles/Bursts.png", ParticlePreview::draw(bursts), "assets/particles");
}

}  // namespace

void ParticleStage::run(BuildContext& ctx) {
  const fs::path dir = ctx.sources() / "particles";
  // A source tree without this folder is accepted, and nothing is written.
  if (!fs::is_directory(dir)) return;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pex") files.push_back(e.path());
  // Directory order is unspecified; sorting makes the files, and so their error messages, come in
  // the same order each time.
  std::sort(files.begin(), files.end());
  std::map<std::string, std::unique_ptr<pugi::xml_document>> configs;
  for (const auto& file : files) {
    const std::string origin = ctx.describe(file);
    try {
      // Read as binary so that the text written to the Assets tree has the source's exact bytes,
      // line ends included.
      std::ifstream in(file, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Held by pointer so that ownership can pass to configs while the document stays where it
      // is; pugi::xml_document cannot be copied.
      auto owned = std::make_unique<pugi::xml_document>();
      pugi::xml_document& doc = *owned;
      const auto result = doc.load_buffer(text.data(), text.size());
      if (!result) throw BuildError(origin, std::string("malformed XML: ") + result.description());
      const pugi::xml_node root = doc.document_element();
      if (std::strcmp(root.name(), "particleEmitterConfig") != 0)
        throw BuildError(origin, "the root element must be <particleEmitterConfig>");
      checkConfiguration(root, origin);
      ctx.assets().write("Game/Particles/" + file.filename().string(), text, origin);
      // Recorded after the write, so a file that threw is not counted as built. dust.pex gives
      // "data:Game/Particles/dust", the key form that the manifest uses.
      ctx.recordBuilt("data:Game/Particles/" + file.stem().string());
      configs[file.stem().string()] = std::move(owned);
    } catch (const BuildError& e) {
      // Reporting here lets the loop go on, so one run can show a fault from several files, though
      // just the first in each.
      ctx.diagnostics().error(e.what());
    }
  }
  writePreview(ctx, configs);
}

}  // namespace assetc
