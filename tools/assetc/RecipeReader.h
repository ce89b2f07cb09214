#pragma once

#include <string>
#include <vector>

namespace assetc {

// One line of a text recipe (fonts, sounds, music): words split at blanks, "quoted text"
// kept whole. A comment runs from a '#' that opens the line or stands as a word of its own
// ("# why") to the end of the line; "#2a1a10" is a value.
struct RecipeLine {
  int number = 0;
  std::vector<std::string> words;

  const std::string& key() const { return words.front(); }
  std::size_t size() const { return words.size(); }
};

// Splits a recipe into lines and reads their values, throwing BuildError with the file
// and line for anything it cannot read.
class RecipeReader {
public:
  RecipeReader(const std::string& text, std::string origin);

  const std::vector<RecipeLine>& lines() const { return lines_; }
  std::string where(const RecipeLine& line) const;
  [[noreturn]] void fail(const RecipeLine& line, const std::string& message) const;

  double number(const RecipeLine& line, std::size_t index) const;
  double number(const RecipeLine& line, std::size_t index, double fallback) const;
  // Expects between min and max values after the key.
  void expect(const RecipeLine& line, std::size_t min, std::size_t max) const;
  // "#rrggbb" as 0xRRGGBB.
  unsigned colour(const RecipeLine& line, std::size_t index) const;

private:
  std::string origin_;
  std::vector<RecipeLine> lines_;
};

}  // namespace assetc
