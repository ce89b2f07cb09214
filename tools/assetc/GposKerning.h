#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace assetc {

// Pair kerning read from an OpenType GPOS table (the "kern" feature's pair adjustment
// lookups, formats 1 and 2, also behind extension lookups). Old-style faces such as
// Goudy Bookletter 1911 and Linux Libertine keep their kerning only there, which
// FreeType's FT_Get_Kerning does not read.
class GposKerning {
public:
  // `table` is the raw GPOS table; an empty or unreadable table gives no kerning.
  explicit GposKerning(std::vector<std::uint8_t> table);

  // The x-advance adjustment of the first glyph when followed by the second, in font units.
  int adjustment(std::uint16_t first, std::uint16_t second) const;

private:
  std::uint16_t u16(std::size_t at) const;
  std::uint32_t u32(std::size_t at) const;
  int coverageIndex(std::size_t coverage, std::uint16_t glyph) const;
  int glyphClass(std::size_t classDef, std::uint16_t glyph) const;
  // Tries one pair-adjustment subtable; true when it applies to the pair.
  bool pairValue(std::size_t subtable, std::uint16_t first, std::uint16_t second, int& value) const;

  std::vector<std::uint8_t> data_;
  std::vector<std::vector<std::size_t>> lookups_;  // per kern lookup, its pair subtables
  mutable std::map<std::pair<std::uint16_t, std::uint16_t>, int> cache_;
};

}  // namespace assetc
