/*
 * Lays text out in passes: arrange() runs arrangeAt() at the requested size and, under autoScale,
 * again at smaller sizes until the result fits. A pass splits the text into line breaks, runs of
 * blanks and words, and feeds them in order to LineBuilder, which takes scaled widths from Measure
 * and moves finished lines into the result. Box size, alignment and bounds come last, because they
 * depend on the line count and the widest line.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Slack for rounding in summed advances, so a line exactly as wide as the box still fits.
constexpr double EPSILON = 1e-6;

bool isBlank(char32_t c) { return c == U' ' || c == U'\t'; }

struct Measure {
  const FontMetrics& font;
  double scale;
  bool kerning;

  // The advance of a character at this size; missing blanks fall back to a quarter em,
  // other missing characters take no room (they are not drawn).
  std::optional<double> advance(char32_t c) const {
    char32_t lookup = c == U'\t' ? U' ' : c;
    if (auto a = font.advance(lookup)) return *a * scale;
    if (isBlank(c)) return font.nativeSize() * 0.25 * scale;
    return std::nullopt;
  }
  // A prev of 0 marks the start of a line, where there is nothing to kern against.
  double kern(char32_t prev, char32_t next) const {
    if (!kerning || prev == 0) return 0.0;
    return font.kerning(prev, next) * scale;
  }
};

struct LineBuilder {
  LineBuilder(const Measure& measure, double lineLimit, std::vector<TextLine>& out, bool& forced)
      : m(measure), limit(lineLimit), lines(out), forcedBreak(forced) {}

  const Measure& m;
  double limit;
  std::vector<TextLine>& lines;
  bool& forcedBreak;

  TextLine line;
  double pen = 0.0;
  char32_t last = 0;
  bool hasContent = false;

  // Resetting last to 0 keeps kerning from reaching across the break. An empty line is stored too,
  // so blank lines keep their height.
  void commit() {
    lines.push_back(std::move(line));
    line = TextLine{};
    pen = 0.0;
    last = 0;
    hasContent = false;
  }

  // Blanks are kept in the line (a system font draws the line as one text) but add no width.
  void addBlanks(const std::u32string& blanks) {
    // The width stays as it was until place() moves it up to the pen, so blanks between words
    // count and trailing ones do not. advance() has a value for both blanks, hence no check before
    // the dereference.
    for (char32_t c : blanks) {
      auto adv = m.advance(c);
      pen += m.kern(last, c);
      line.chars.push_back({c, pen});
      pen += *adv;
      last = c;
    }
  }

  double wordWidth(const std::u32string& word, char32_t before) const {
    double w = 0.0;
    char32_t prev = before;
    for (char32_t c : word) {
      auto adv = m.advance(c);
      // prev stays put, so the neighbours of an undrawn character kern with each other, as they do
      // in place().
      if (!adv) continue;
      w += m.kern(prev, c) + *adv;
      prev = c;
    }
    return w;
  }

  void place(char32_t c, double adv) {
    pen += m.kern(last, c);
    line.chars.push_back({c, pen});
    pen += adv;
    line.width = pen;
    last = c;
    hasContent = true;
  }

  void addWord(const std::u32string& word) {
    if (hasContent && pen + wordWidth(word, last) > limit + EPSILON) {
      commit();  // the blanks before the word end the old line
    }
    // Measured again because a commit has reset pen and last. With limit 25 and advances of 10, a
    // five-letter word splits 2, 2, 1.
    if (wordWidth(word, last) + pen > limit + EPSILON) {
      // Wider than a whole line: break between characters.
      for (char32_t c : word) {
        auto adv = m.advance(c);
        if (!adv) continue;
        // Requiring content lets every line take at least one character, even when the limit is 0.
        if (hasContent && pen + m.kern(last, c) + *adv > limit + EPSILON) {
          commit();
          forcedBreak = true;
        }
        place(c, *adv);
      }
      return;
    }
    for (char32_t c : word)
      if (auto adv = m.advance(c)) place(c, *adv);
  }
};

TextLayoutResult arrangeAt(const std::u32string& text, const TextLayoutOptions& o, double size,
                           const FontMetrics& font) {
  TextLayoutResult r;
  r.fontSize = size;
  // Size 24 with a native size of 32 gives 0.75; a native size of 0 would divide by zero.
  r.scale = font.nativeSize() > 0.0 ? size / font.nativeSize() : 1.0;
  r.lineHeight = font.lineHeight() * r.scale;
  const bool growsWide = o.autoSize == AutoSize::Horizontal || o.autoSize == AutoSize::BothDirections;
  const bool growsTall = o.autoSize == AutoSize::Vertical || o.autoSize == AutoSize::BothDirections;
  const bool wraps = o.wordWrap && !growsWide;
  // An infinite limit makes every overflow test in LineBuilder false, so only explicit newlines
  // end lines.
  const double limit = wraps ? std::max(0.0, o.width) : std::numeric_limits<double>::infinity();

  Measure m{font, r.scale, o.kerning};
  bool forcedBreak = false;
  if (!text.empty()) {
    LineBuilder b(m, limit, r.lines, forcedBreak);
    std::size_t i = 0;
    // Running one step past the end commits the last line, so text ending in a newline gets a
    // final empty line.
    while (i <= text.size()) {
      if (i == text.size()) {
        b.commit();
        break;
      }
      char32_t c = text[i];
      if (c == U'\n' || c == U'\r') {
        b.commit();
        i += (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ? 2 : 1;
        continue;
      }
      std::size_t j = i;
      if (isBlank(c)) {
        while (j < text.size() && isBlank(text[j])) ++j;
        b.addBlanks(text.substr(i, j - i));
      } else {
        while (j < text.size() && !isBlank(text[j]) && text[j] != U'\n' && text[j] != U'\r') ++j;
        b.addWord(text.substr(i, j - i));
      }
      i = j;
    }
  }

  const std::size_t n = r.lines.size();
  // Three lines of 20 with leading 4 take 68. Zero lines are handled apart because n - 1 is
  // unsigned and would wrap.
  const double textHeight = n == 0 ? 0.0 : n * r.lineHeight + (n - 1) * o.leading;
  double widest = 0.0;
  for (const TextLine& line : r.lines) widest = std::max(widest, line.width);
  r.boxWidth = growsWide ? widest : std::max(0.0, o.width);
  r.boxHeight = growsTall ? textHeight : std::max(0.0, o.height);

  auto hFactor = [&]() { return o.hAlign == HAlign::Left ? 0.0 : o.hAlign == HAlign::Center ? 0.5 : 1.0; };
  auto vFactor = [&]() { return o.vAlign == VAlign::Top ? 0.0 : o.vAlign == VAlign::Center ? 0.5 : 1.0; };
  // Negative when the text is taller than the box: 68 in a box of 50, centered, starts at -9.
  const double top = (r.boxHeight - textHeight) * vFactor();
  for (std::size_t k = 0; k < n; ++k) {
    TextLine& line = r.lines[k];
    line.x = (r.boxWidth - line.width) * hFactor();
    line.y = top + k * (r.lineHeight + o.leading);
  }
  if (n == 0) {
    r.textBounds = {r.boxWidth * hFactor(), top, 0.0, 0.0};
  } else {
    double left = r.lines[0].x, right = r.lines[0].x + r.lines[0].width;
    for (const TextLine& line : r.lines) {
      left = std::min(left, line.x);
      right = std::max(right, line.x + line.width);
    }
    r.textBounds = {left, top, right - left, textHeight};
  }
  // A forced break counts as not fitting even if the lines do, so autoScale goes on shrinking
  // until words stay whole.
  r.fits = !forcedBreak && textHeight <= r.boxHeight + EPSILON && widest <= r.boxWidth + EPSILON;
  return r;
}

}  // namespace

TextLayoutResult TextLayout::arrange(const std::u32string& text, const TextLayoutOptions& options,
                                     const MetricsAt& metricsAt) {
  double size = std::max(0.0, options.fontSize);
  TextLayoutResult r = arrangeAt(text, options, size, metricsAt(size));
  if (!options.autoScale || options.autoSize != AutoSize::None) return r;
  const double step = options.autoScaleStep > 0.0 ? options.autoScaleStep : 1.0;
  while (!r.fits && size > 1.0) {
    // Clamping to 1 ends the search there, fitting or not: 12 with step 5 tries 7, 2, 1.
    size = std::max(1.0, size - step);
    r = arrangeAt(text, options, size, metricsAt(size));
  }
  return r;
}

}  // namespace engine
