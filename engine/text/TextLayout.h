#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/text/FontMetrics.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
// Which sides of the box follow the text: Horizontal and BothDirections lay out
// without wrapping.
enum class AutoSize { None, Horizontal, Vertical, BothDirections };

struct TextLayoutOptions {
  double width = 0.0;  // the box
  double height = 0.0;
  double fontSize = 12.0;
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Center;
  AutoSize autoSize = AutoSize::None;
  bool wordWrap = true;
  bool kerning = true;
  bool autoScale = false;  // only with AutoSize::None
  double leading = 0.0;    // extra space between lines
  // Steps of the size search when autoScale shrinks the text; whole-pixel fonts use 1.
  double autoScaleStep = 1.0;
};

struct PlacedChar {
  char32_t code;
  double x;  // pen position from the line's left, before the glyph's own offset
};

struct TextLine {
  double x = 0.0, y = 0.0;  // in the box
  double width = 0.0;       // pen width without trailing blanks
  std::vector<PlacedChar> chars;  // every character of the line in order, blanks included
};

struct TextLayoutResult {
  std::vector<TextLine> lines;
  double fontSize = 0.0;  // the size used (smaller than asked after autoScale)
  double scale = 1.0;     // fontSize / the font's native size
  double lineHeight = 0.0;
  double boxWidth = 0.0, boxHeight = 0.0;  // after autoSize
  Rectangle textBounds;
  bool fits = true;  // within the box, no word broken apart
};

// Breaks text into lines (explicit newlines, word wrap to the box width, breaking
// inside a word only when the word alone is wider than the box), applies kerning,
// sizes the box (autoSize), shrinks the size until the text fits (autoScale) and
// aligns every line.
class TextLayout {
public:
  // `metricsAt` gives the font to measure with at a size (system fonts differ per size).
  using MetricsAt = std::function<const FontMetrics&(double size)>;
  static TextLayoutResult arrange(const std::u32string& text, const TextLayoutOptions& options,
                                  const MetricsAt& metricsAt);
};

}  // namespace engine
