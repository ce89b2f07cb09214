/*
 * Turns a game font type into a font name and size and hands both to the engine's text field.
 * fontFor() looks the type up and scaledSize() applies the horizontal screen scale to the size it
 * finds. Both are static, so the constructor can call them for its base class before the object
 * exists.
 */
#include "game/text/TextField.h"

#include "game/Quorrin.h"
#include "game/display/Alignment.h"
#include "game/main/Assets.h"
#include "game/utils/Numbers.h"

namespace quorrin {

TextField::Font TextField::fontFor(const std::string& fontType, const std::string& fontName, double fontSize) {
  struct Entry {
    const char* type;
    const char* font;
    double size;  // 0: the caller's size
  };
  static constexpr Entry TABLE[] = {
      {BITMAP_TITLE_FONT, "Goudy Mediaeval Title", 21},  {BITMAP_TITLE_FONT_RESIZED, "Goudy Mediaeval Title", 0},
      {BITMAP_SUCCESS_FONT, "Goudy Mediaeval Success", 38}, {BITMAP_NUMBER_FONT, "Morris Roman Numbers", 27},
      {BITMAP_NUMBER_FONT_RESIZED, "Morris Roman Numbers", 0}, {BITMAP_LEVELUP_FONT, "Morris Roman LevelUp", 64},
  };
  // The atlas postfix goes on table fonts only; an unknown type returns the caller's name and size
  // untouched. The title font is 21 whatever the caller asks, while its resized twin keeps the
  // caller's size.
  for (const Entry& e : TABLE)
    if (fontType == e.type) return {e.font + Assets::atlasPostfix, e.size > 0 ? e.size : fontSize};
  return {fontName, fontSize};
}

double TextField::scaledSize(const std::string& fontType, const std::string& fontName, double fontSize) {
  // Halves go up: size 21 at a scale of 1.5 is 31.5 and becomes 32.
  return Numbers::roundHalfUp(fontFor(fontType, fontName, fontSize).size * Quorrin::scaleFactor.x);
}

// Width and height are cut to whole numbers and not scaled, so 120.9 becomes 120; only the font
// size follows the screen.
TextField::TextField(double width, double height, std::string text, std::string fontName, double fontSize,
                     std::uint32_t color, const std::string& fontType, bool isBatchable, bool bold)
    : engine::TextField(Numbers::toInt32(width), Numbers::toInt32(height), std::move(text), fontFor(fontType, fontName, fontSize).name,
                        scaledSize(fontType, fontName, fontSize), color, bold) {
  if (isBatchable) setBatchable(true);
}

void TextField::align(const std::string& hAlign, const std::string& vAlign, const std::string& autoSize) {
  setAutoSize(autoSize);
  alignPivot(*this, hAlign, vAlign);
}

void TextField::place(double x, double y) { placeAt(*this, x, y); }

}  // namespace quorrin
