#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Bitmap.h"

namespace assetc {

// A still of particle bursts for people: each configuration is run by the usual rules of a
// gravity emitter (seeded, so the picture never varies) for the emit time the game gives it,
// and drawn at a few moments with its texture, tint and blending, at one px per battle unit.
class ParticlePreview {
public:
  struct Burst {
    std::string label;
    const pugi::xml_node* config;
    const Bitmap* texture;  // rendered at kTextureScale px per 1x px
    double scale;           // emitter units to battle units
    double emitFor;         // seconds
  };
  static constexpr double kTextureScale = 2;
  static std::vector<std::uint8_t> draw(const std::vector<Burst>& bursts);
};

}  // namespace assetc
