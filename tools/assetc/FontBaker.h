#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FontRecipe.h"

namespace assetc {

struct BakedFont {
  std::vector<std::uint8_t> page;  // PNG
  std::string descriptor;          // BMFont XML
  int pageWidth = 0, pageHeight = 0;
};

// Bakes one bucket of a bitmap font with FreeType: every glyph filled, rimmed and
// shadowed as the recipe says, packed into one page, described in the BMFont XML form
// (info face/size, common, pages, chars, kernings).
class FontBaker {
public:
  static BakedFont bake(const FontRecipe& recipe, int bucket, const std::string& fontName);
};

}  // namespace assetc
