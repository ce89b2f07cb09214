#pragma once

#include <set>
#include <string>
#include <vector>

namespace assetc {

// A bitmap font recipe (assets/fonts/<font name>.font). Sizes are 1x pixels; bucket b
// bakes everything b times larger.
//
//   face    <path> [<path> ...]   the first installed face is used
//   size    <px>                  native size (the largest size the game draws it at)
//   glyphs  A-Z a-z 0-9 "!',.:?"  ranges of letters or digits, and literal characters
//   fill    #rrggbb               glyph colour (white: the game tints text)
//   outline <px> #rrggbb          dark rim around each glyph (0 for none)
//   shadow  <dx> <dy> #rrggbb <alpha> [<blur px>]
//   tracking <px>                 extra advance after every glyph
struct FontRecipe {
  std::string name;
  std::string origin;
  std::string face;
  double size = 0;
  std::set<char32_t> glyphs;
  unsigned fill = 0xffffff;
  double outline = 0;
  unsigned outlineColour = 0x2a1a10;
  double shadowX = 0, shadowY = 0, shadowAlpha = 0, shadowBlur = 0;
  unsigned shadowColour = 0x000000;
  double tracking = 0;

  static FontRecipe parse(const std::string& text, const std::string& name, const std::string& origin);
};

}  // namespace assetc
