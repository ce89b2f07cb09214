#pragma once

#include <memory>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

// One glyph of a bitmap font, in points of the font's texture.
struct BitmapChar {
  char32_t id = 0;
  std::shared_ptr<Texture> texture;  // null for glyphs without pixels (the blank)
  double xOffset = 0.0, yOffset = 0.0;
  double xAdvance = 0.0;
  double width = 0.0, height = 0.0;
  // Extra advance after this glyph when the next one is the key.
  std::unordered_map<char32_t, double> kernings;
};

}  // namespace engine
