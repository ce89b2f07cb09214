/*
 * Reads a font recipe line by line into a FontRecipe, choosing the branch by each line's first
 * word. Values are checked as they are read, and what a recipe must have (face, size, glyphs) is
 * checked after the last line, so the lines may come in any order. Glyphs gather in a set, which
 * merges repeats and hands them on in code point order.
 */
#include "FontRecipe.h"

#include <cctype>
#include <filesystem>

#include "BuildError.h"
#include "RecipeReader.h"

namespace assetc {

namespace {

// Decodes UTF-8 so that a recipe may list characters beyond ASCII.
std::vector<char32_t> decode(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
    // The lead byte gives the length and the top bits, and each further byte adds six. For C3 A9,
    // extra is 1, cp starts as 3 and ends as 3 * 64 + 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k <= extra && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

}  // namespace

FontRecipe FontRecipe::parse(const std::string& text, const std::string& name, const std::string& origin) {
  FontRecipe r;
  r.name = name;
  r.origin = origin;
  RecipeReader in(text, origin);
  std::vector<std::string> faces;
  for (const auto& line : in.lines()) {
    const std::string& k = line.key();
    if (k == "face") {
      in.expect(line, 1, 8);
      // Word 0 is the key. The first path that exists wins, also across several face lines; faces
      // keeps all of them for the error message below.
      for (std::size_t i = 1; i < line.size(); ++i)
        if (r.face.empty() && std::filesystem::exists(line.words[i])) r.face = line.words[i];
      faces.insert(faces.end(), line.words.begin() + 1, line.words.end());
    } else if (k == "size") {
      in.expect(line, 1, 1);
      r.size = in.number(line, 1);
      if (r.size < 4 || r.size > 256) in.fail(line, "size must be between 4 and 256 px");
    } else if (k == "glyphs") {
      in.expect(line, 1, 64);
      for (std::size_t i = 1; i < line.size(); ++i) {
        const std::string& w = line.words[i];
        // Only three characters with a letter or digit at both ends make a range; a word such as
        // "!-?" is taken as three literal characters.
        if (w.size() == 3 && w[1] == '-' && std::isalnum(static_cast<unsigned char>(w[0])) &&
            std::isalnum(static_cast<unsigned char>(w[2]))) {
          if (w[0] > w[2]) in.fail(line, "range '" + w + "' runs backwards");
          for (char c = w[0]; c <= w[2]; ++c) r.glyphs.insert(static_cast<char32_t>(c));
        } else {
          for (char32_t c : decode(w)) r.glyphs.insert(c);
        }
      }
    } else if (k == "fill") {
      in.expect(line, 1, 1);
      r.fill = in.colour(line, 1);
    } else if (k == "outline") {
      in.expect(line, 1, 2);
      r.outline = in.number(line, 1);
      if (line.size() > 2) r.outlineColour = in.colour(line, 2);
    } else if (k == "shadow") {
      in.expect(line, 4, 5);
      r.shadowX = in.number(line, 1);
      r.shadowY = in.number(line, 2);
      r.shadowColour = in.colour(line, 3);
      r.shadowAlpha = in.number(line, 4);
      // The blur may be left out: expect lets four values pass, and 0 is handed over for the
      // fifth.
      r.shadowBlur = in.number(line, 5, 0);
    } else if (k == "tracking") {
      in.expect(line, 1, 1);
      r.tracking = in.number(line, 1);
    } else {
      in.fail(line, "unknown key '" + k + "'");
    }
  }
  if (faces.empty()) throw BuildError(origin, "no 'face' line");
  if (r.face.empty()) {
    std::string list;
    for (const auto& f : faces) list += (list.empty() ? "" : ", ") + f;
    throw BuildError(origin, "none of the faces is installed: " + list + " (see scripts/install-deps.sh)");
  }
  // 0 is the default and means that no size line was seen, as an accepted one gives at least 4.
  if (r.size <= 0) throw BuildError(origin, "no 'size' line");
  if (r.glyphs.empty()) throw BuildError(origin, "no 'glyphs' line");
  return r;
}

}  // namespace assetc
