/*
 * Finds the kerning lookups in a raw GPOS table and answers pair queries from them. The
 * constructor walks from the kern features to their lookups and keeps only the offsets of
 * pair-adjustment subtables; the values stay in data_ and are decoded when asked for. adjustment
 * sums over the lookups, with pairValue testing one subtable at a time through coverageIndex and
 * glyphClass, and remembers each result. Offsets in the table are relative to the structure that
 * holds them, so each is added to its parent's position.
 */
#include "GposKerning.h"

#include <algorithm>
#include <bit>
#include <set>

namespace assetc {

namespace {

constexpr std::uint16_t kPairAdjustment = 2;
constexpr std::uint16_t kExtension = 9;

// Each set bit in the format stands for one 16-bit field, so 0x0005 makes a record of 4 bytes.
int valueRecordSize(std::uint16_t format) { return 2 * std::popcount(static_cast<unsigned>(format & 0xff)); }

}  // namespace

GposKerning::GposKerning(std::vector<std::uint8_t> table) : data_(std::move(table)) {
  if (data_.size() < 10) return;
  const std::size_t featureList = u16(6), lookupList = u16(8);
  // Features of several scripts often name the same lookup. The set keeps each index once, so its
  // kerning is not added twice.
  std::set<std::uint16_t> indices;
  const std::uint16_t featureCount = u16(featureList);
  for (std::uint16_t i = 0; i < featureCount; ++i) {
    const std::size_t rec = featureList + 2 + i * 6u;
    if (!(data_[rec] == 'k' && data_[rec + 1] == 'e' && data_[rec + 2] == 'r' && data_[rec + 3] == 'n'))
      continue;
    const std::size_t feature = featureList + u16(rec + 4);
    const std::uint16_t count = u16(feature + 2);
    for (std::uint16_t j = 0; j < count; ++j) indices.insert(u16(feature + 4 + j * 2u));
  }
  for (std::uint16_t index : indices) {
    const std::size_t lookup = lookupList + u16(lookupList + 2 + index * 2u);
    const std::uint16_t type = u16(lookup);
    const std::uint16_t subCount = u16(lookup + 4);
    std::vector<std::size_t> subtables;
    for (std::uint16_t s = 0; s < subCount; ++s) {
      std::size_t sub = lookup + u16(lookup + 6 + s * 2u);
      std::uint16_t subType = type;
      // An extension subtable only wraps another: the real type is at +2, and the 32-bit offset at
      // +4 counts from the wrapper itself.
      if (type == kExtension) {
        subType = u16(sub + 2);
        sub += u32(sub + 4);
      }
      if (subType == kPairAdjustment) subtables.push_back(sub);
    }
    if (!subtables.empty()) lookups_.push_back(std::move(subtables));
  }
}

// Reads big-endian. A read past the end gives 0, so a count found there is 0 and its loop does not
// run.
std::uint16_t GposKerning::u16(std::size_t at) const {
  if (at + 2 > data_.size()) return 0;
  return static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1]);
}

std::uint32_t GposKerning::u32(std::size_t at) const {
  return static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2);
}

int GposKerning::coverageIndex(std::size_t coverage, std::uint16_t glyph) const {
  const std::uint16_t format = u16(coverage), count = u16(coverage + 2);
  if (format == 1) {
    for (std::uint16_t i = 0; i < count; ++i)
      if (u16(coverage + 4 + i * 2u) == glyph) return i;
  } else if (format == 2) {
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::size_t r = coverage + 4 + i * 6u;
      // Indexes run on through a range: one from glyph 10 to 20 with start index 5 gives 7 for
      // glyph 12.
      if (glyph >= u16(r) && glyph <= u16(r + 2)) return u16(r + 4) + (glyph - u16(r));
    }
  }
  return -1;
}

int GposKerning::glyphClass(std::size_t classDef, std::uint16_t glyph) const {
  const std::uint16_t format = u16(classDef);
  if (format == 1) {
    const std::uint16_t startGlyph = u16(classDef + 2), count = u16(classDef + 4);
    if (glyph >= startGlyph && glyph < startGlyph + count)
      return u16(classDef + 6 + (glyph - startGlyph) * 2u);
  } else if (format == 2) {
    const std::uint16_t count = u16(classDef + 2);
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::size_t r = classDef + 4 + i * 6u;
      if (glyph >= u16(r) && glyph <= u16(r + 2)) return u16(r + 4);
    }
  }
  // A glyph that is not listed belongs to class 0, which has its own row and column in the class
  // matrix.
  return 0;
}

bool GposKerning::pairValue(std::size_t sub, std::uint16_t first, std::uint16_t second, int& value) const {
  const std::uint16_t format = u16(sub);
  const int covered = coverageIndex(sub + u16(sub + 2), first);
  if (covered < 0) return false;
  const std::uint16_t format1 = u16(sub + 4), format2 = u16(sub + 6);
  const int size1 = valueRecordSize(format1), size2 = valueRecordSize(format2);
  // Only the first glyph's x advance kerns; its offset inside the record follows the
  // fields before it (x placement, y placement).
  auto xAdvance = [&](std::size_t record) -> int {
    if (!(format1 & 0x0004)) return 0;
    const int skip = 2 * std::popcount(static_cast<unsigned>(format1 & 0x0003));
    // The cast restores the sign: 0xFFD8 is -40.
    return static_cast<std::int16_t>(u16(record + skip));
  };
  if (format == 1) {
    if (covered >= u16(sub + 8)) return false;
    const std::size_t pairSet = sub + u16(sub + 10 + covered * 2u);
    const std::uint16_t count = u16(pairSet);
    const std::size_t recordSize = 2u + size1 + size2;
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::size_t rec = pairSet + 2 + i * recordSize;
      if (u16(rec) == second) {
        value = xAdvance(rec + 2);
        return true;
      }
    }
    return false;
  }
  if (format == 2) {
    const std::size_t classDef1 = sub + u16(sub + 8), classDef2 = sub + u16(sub + 10);
    const std::uint16_t class1Count = u16(sub + 12), class2Count = u16(sub + 14);
    const int c1 = glyphClass(classDef1, first), c2 = glyphClass(classDef2, second);
    if (c1 >= class1Count || c2 >= class2Count) return false;
    // The matrix is stored row by row, a row for each first class. With class2Count 5, c1 2, c2 3
    // and 4-byte records, the entry is at 16 + 13 * 4 = 68 from the subtable.
    const std::size_t rec = sub + 16 + (static_cast<std::size_t>(c1) * class2Count + c2) * (size1 + size2);
    value = xAdvance(rec);
    return true;
  }
  return false;
}

// Within a lookup the first subtable that applies ends the search, even with a value of 0;
// separate lookups add up. The const method writes cache_ without a lock, so an instance must not
// be used by several threads at once; bake creates its own for each call.
int GposKerning::adjustment(std::uint16_t first, std::uint16_t second) const {
  const auto key = std::make_pair(first, second);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  int total = 0;
  for (const auto& lookup : lookups_) {
    for (std::size_t sub : lookup) {
      int value = 0;
      if (pairValue(sub, first, second, value)) {
        total += value;
        break;
      }
    }
  }
  cache_[key] = total;
  return total;
}

}  // namespace assetc
