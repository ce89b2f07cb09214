/*
 * Splits recipe text into numbered lines of words, then converts single words to numbers or
 * colours on request. The constructor does the splitting in one pass and fixes the lines for good;
 * the const readers work on a line the caller passes back. Errors go out as BuildError carrying
 * the origin and line number.
 */
#include "RecipeReader.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "BuildError.h"

namespace assetc {

RecipeReader::RecipeReader(const std::string& text, std::string origin) : origin_(std::move(origin)) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines are counted too, though not stored, so reported numbers match the
    // text. Stored lines have at least one word, which key() relies on.
    ++number;
    RecipeLine line{number, {}};
    std::string word;
    bool quoted = false, inWord = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (quoted) {
        if (c == '"') {
          quoted = false;
        } else {
          word += c;
        }
        continue;
      }
      // A comment is '#' opening the line or standing alone as a word ("# note"); "#2a1a10"
      // is a colour.
      if (c == '#' && !inWord &&
          (line.words.empty() || i + 1 == raw.size() || raw[i + 1] == ' ' || raw[i + 1] == '\t'))
        break;
      // Setting inWord lets "" count as an empty word, and text touching the quotes joins it: a"b
      // c" gives ab c.
      if (c == '"') {
        quoted = inWord = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        if (inWord) line.words.push_back(word);
        word.clear();
        inWord = false;
        continue;
      }
      word += c;
      inWord = true;
    }
    if (quoted) throw BuildError(origin_ + ":" + std::to_string(number), "unclosed quote");
    if (inWord) line.words.push_back(word);
    if (!line.words.empty()) lines_.push_back(std::move(line));
  }
}

std::string RecipeReader::where(const RecipeLine& line) const {
  return origin_ + ":" + std::to_string(line.number);
}

void RecipeReader::fail(const RecipeLine& line, const std::string& message) const {
  throw BuildError(where(line), message);
}

double RecipeReader::number(const RecipeLine& line, std::size_t index) const {
  if (index >= line.size())
    fail(line, "'" + line.key() + "' needs a value at position " + std::to_string(index));
  const std::string& w = line.words[index];
  double v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // The whole word must be used up, so "12dB" fails, and so does "inf", which from_chars accepts.
  if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
    fail(line, "'" + w + "' is not a number");
  return v;
}

// The fallback covers a missing value; one that is present but malformed still fails.
double RecipeReader::number(const RecipeLine& line, std::size_t index, double fallback) const {
  return index < line.size() ? number(line, index) : fallback;
}

void RecipeReader::expect(const RecipeLine& line, std::size_t min, std::size_t max) const {
  const std::size_t n = line.size() - 1;
  if (n < min || n > max)
    fail(line, "'" + line.key() + "' takes " +
                   (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                   " values, found " + std::to_string(n));
}

unsigned RecipeReader::colour(const RecipeLine& line, std::size_t index) const {
  if (index >= line.size()) fail(line, "'" + line.key() + "' needs a colour");
  const std::string& w = line.words[index];
  unsigned v = 0;
  // Hex parsing stops at the first bad digit, so the end pointer must reach the seventh character:
  // "#2a1a10" gives 0x2a1a10, "#2a1g10" fails.
  if (w.size() != 7 || w[0] != '#' || std::from_chars(w.data() + 1, w.data() + 7, v, 16).ptr != w.data() + 7)
    fail(line, "'" + w + "' is not a colour (#rrggbb)");
  return v;
}

}  // namespace assetc
