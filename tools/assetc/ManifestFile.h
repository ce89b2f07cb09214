#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BuildError.h"

namespace assetc {

// The reader of assets/manifest.txt, the names the game loads. The compiler and the asset
// tests both read the list through this header, so that it is written down only once.
//
// One name a line: a kind, where the asset lives, then the name, which is the rest of the
// line and may hold blanks.
//   texture <Group> <name>            a picture of the group's atlases, in every bucket
//   frames <Group> <atlas> <prefix>   frames <prefix>0000, <prefix>0001, ... of a named atlas
//   single <path>                     a picture with its own scale, <path>.png
//   font <name>                       a bitmap font of every bucket
//   sound <path>                      <path>.ogg
//   data <path>                       a data file, found by its path without the extension
// A numbered series is written once: {1..8} in a name stands for each number (several
// multiply, the last one varying fastest). A line starting with '#' is a comment.
class ManifestFile {
public:
  enum class Kind { Texture, Frames, Single, Font, Sound, Data };

  struct Entry {
    Kind kind = Kind::Texture;
    std::string group;  // texture and frames
    std::string atlas;  // frames: the named atlas without its bucket
    std::string name;   // name, frame prefix or path in the Assets tree
    int line = 0;
  };

  // Throws BuildError naming `shownAs` and the line for a malformed line.
  static ManifestFile parse(const std::string& text, const std::string& shownAs) {
    ManifestFile out;
    std::map<std::string, int> seen;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string where = shownAs + ":" + std::to_string(number);
      std::size_t pos = 0;
      const std::string kindWord = word(line, pos);
      if (kindWord.empty() || kindWord[0] == '#') continue;

      Entry entry;
      entry.line = number;
      entry.kind = kindOf(kindWord, where);
      if (entry.kind == Kind::Texture || entry.kind == Kind::Frames) entry.group = word(line, pos);
      if (entry.kind == Kind::Frames) entry.atlas = word(line, pos);
      for (const std::string* field : {&entry.group, &entry.atlas})
        if (field->find_first_of("{}") != std::string::npos)
          throw BuildError(where, "braces belong in the name only");
      const std::string rest = trim(line.substr(std::min(pos, line.size())));
      if (rest.empty()) throw BuildError(where, "'" + kindWord + "' needs " + fieldsOf(entry.kind));

      for (std::string& name : expand(rest, where)) {
        entry.name = std::move(name);
        const std::string id = kindWord + ":" + entry.group + ":" + entry.atlas + ":" + entry.name;
        const auto [it, fresh] = seen.emplace(id, number);
        if (!fresh)
          throw BuildError(where, "'" + entry.name + "' is already listed on line " + std::to_string(it->second));
        out.entries_.push_back(entry);
      }
    }
    return out;
  }

  static ManifestFile read(const std::filesystem::path& file, const std::string& shownAs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw BuildError(shownAs, "cannot read");
    return parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), shownAs);
  }

  const std::vector<Entry>& entries() const { return entries_; }

  std::vector<Entry> of(Kind kind) const {
    std::vector<Entry> out;
    for (const Entry& e : entries_)
      if (e.kind == kind) out.push_back(e);
    return out;
  }

  // Every name that `pattern` stands for, in order.
  static std::vector<std::string> expand(const std::string& pattern, const std::string& where) {
    const auto open = pattern.find('{');
    const auto close = pattern.find('}');
    if (open == std::string::npos) {
      if (close != std::string::npos) throw BuildError(where, "a '}' without its '{'");
      return {pattern};
    }
    if (close == std::string::npos || close < open) throw BuildError(where, "a '{' without its '}'");
    const std::string inner = pattern.substr(open + 1, close - open - 1);
    const auto dots = inner.find("..");
    if (dots == std::string::npos)
      throw BuildError(where, "{" + inner + "} is not a numbered series {first..last}");
    const int first = integer(inner.substr(0, dots), where), last = integer(inner.substr(dots + 2), where);
    if (first > last || last - first >= 1000)
      throw BuildError(where, "the series {" + inner + "} must count up, by fewer than 1000");

    const std::string head = pattern.substr(0, open);
    const std::vector<std::string> tails = expand(pattern.substr(close + 1), where);
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
      for (const auto& tail : tails) out.push_back(head + std::to_string(i) + tail);
    return out;
  }

private:
  static std::string word(const std::string& line, std::size_t& pos) {
    const auto start = line.find_first_not_of(" \t", pos);
    if (start == std::string::npos) {
      pos = line.size();
      return {};
    }
    const auto end = line.find_first_of(" \t", start);
    pos = end == std::string::npos ? line.size() : end;
    return line.substr(start, pos - start);
  }

  static std::string trim(const std::string& s) {
    const auto start = s.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    return s.substr(start, s.find_last_not_of(" \t") + 1 - start);
  }

  static int integer(const std::string& text, const std::string& where) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
      throw BuildError(where, "'" + text + "' in a numbered series is not a whole number");
    return value;
  }

  static Kind kindOf(const std::string& word, const std::string& where) {
    static const std::map<std::string, Kind> kinds = {{"texture", Kind::Texture}, {"frames", Kind::Frames},
                                                      {"single", Kind::Single},   {"font", Kind::Font},
                                                      {"sound", Kind::Sound},     {"data", Kind::Data}};
    const auto it = kinds.find(word);
    if (it == kinds.end())
      throw BuildError(where, "unknown kind '" + word + "' (texture, frames, single, font, sound or data)");
    return it->second;
  }

  static std::string fieldsOf(Kind kind) {
    switch (kind) {
      case Kind::Texture: return "a group and a name";
      case Kind::Frames: return "a group, an atlas and a frame prefix";
      case Kind::Font: return "a name";
      default: return "a path";
    }
  }

  std::vector<Entry> entries_;
};

}  // namespace assetc
