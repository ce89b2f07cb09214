#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/text/TextField.h"

namespace quorrin {

// A text field that maps the game's font types to its bitmap fonts and scales every
// size to the screen.
class TextField : public engine::TextField {
public:
  static constexpr const char* BITMAP_TITLE_FONT = "BITMAP_TITLE_FONT";
  static constexpr const char* BITMAP_TITLE_FONT_RESIZED = "BITMAP_TITLE_FONT_RESIZED";
  static constexpr const char* BITMAP_SUCCESS_FONT = "BITMAP_SUCCESS_FONT";
  static constexpr const char* BITMAP_NUMBER_FONT = "BITMAP_NUMBER_FONT";
  static constexpr const char* BITMAP_NUMBER_FONT_RESIZED = "BITMAP_NUMBER_FONT_RESIZED";
  static constexpr const char* BITMAP_LEVELUP_FONT = "BITMAP_LEVELUP_FONT";

  TextField(double width, double height, std::string text, std::string fontName = "Verdana", double fontSize = 12,
            std::uint32_t color = 0, const std::string& fontType = {}, bool isBatchable = false, bool bold = false);

  void align(const std::string& hAlign = "center", const std::string& vAlign = "center",
             const std::string& autoSize = "bothDirections");
  void place(double x, double y);

  // The font name and unscaled size a font type stands for (the caller's when none applies).
  struct Font {
    std::string name;
    double size;
  };
  static Font fontFor(const std::string& fontType, const std::string& fontName, double fontSize);
  // The size actually set: the font type's size times the screen scale, rounded.
  static double scaledSize(const std::string& fontType, const std::string& fontName, double fontSize);
};

}  // namespace quorrin
