/*
 * Packs boxes into one page by tracking the space still free as a list of rectangles that may
 * overlap one another. insert chooses the free rectangle that fits tightest and puts the box in
 * its top-left corner. It then cuts the box out of the list and drops the leftovers that lie
 * inside others. Boxes are not moved once placed, so the order of inserts decides the layout.
 */
#include "RectPacker.h"

#include <algorithm>
#include <climits>

namespace assetc {

namespace {

bool contains(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The comparisons are strict: rectangles that merely share an edge do not overlap.
bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

RectPacker::RectPacker(int width, int height) { free_.push_back({0, 0, width, height}); }

bool RectPacker::insert(int width, int height, PixelRect& placed) {
  int bestShort = INT_MAX, bestLong = INT_MAX;
  bool found = false;
  for (const auto& f : free_) {
    if (f.width < width || f.height < height) continue;
    const int leftW = f.width - width, leftH = f.height - height;
    // A 30x20 box leaves 10 and 30 in a 40x50 space but 5 and 70 in a 35x90 one, so the second
    // wins with short side 5.
    const int shortSide = std::min(leftW, leftH), longSide = std::max(leftW, leftH);
    // Ties go to the top-most, then left-most place, which keeps pages compact.
    const bool better = shortSide < bestShort || (shortSide == bestShort && longSide < bestLong) ||
                        (shortSide == bestShort && longSide == bestLong &&
                         (f.y < placed.y || (f.y == placed.y && f.x < placed.x)));
    if (better) {
      placed = {f.x, f.y, width, height};
      bestShort = shortSide;
      bestLong = longSide;
      found = true;
    }
  }
  if (!found) return false;
  splitFreeRects(placed);
  pruneFreeRects();
  return true;
}

// Replaces a free rectangle hit by the box with up to four full-length strips around it. A 30x20
// box in the corner of a 100x100 page leaves {30,0,70,100} and {0,20,100,80}, which share the
// lower right area.
void RectPacker::splitFreeRects(const PixelRect& used) {
  std::vector<PixelRect> next;
  next.reserve(free_.size() + 4);
  for (const auto& f : free_) {
    if (!overlaps(f, used)) {
      next.push_back(f);
      continue;
    }
    if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.height});
    if (used.x + used.width < f.x + f.width)
      next.push_back({used.x + used.width, f.y, f.x + f.width - (used.x + used.width), f.height});
    if (used.y > f.y) next.push_back({f.x, f.y, f.width, used.y - f.y});
    if (used.y + used.height < f.y + f.height)
      next.push_back({f.x, used.y + used.height, f.width, f.y + f.height - (used.y + used.height)});
  }
  free_ = std::move(next);
}

void RectPacker::pruneFreeRects() {
  std::vector<bool> dead(free_.size(), false);
  for (std::size_t i = 0; i < free_.size(); ++i) {
    if (dead[i]) continue;
    for (std::size_t j = 0; j < free_.size(); ++j) {
      if (i == j || dead[j]) continue;
      // Of two equal rectangles keep the first, so that the order stays deterministic.
      if (contains(free_[j], free_[i]) && !(contains(free_[i], free_[j]) && i < j)) {
        dead[i] = true;
        break;
      }
    }
  }
  std::vector<PixelRect> kept;
  for (std::size_t i = 0; i < free_.size(); ++i)
    if (!dead[i]) kept.push_back(free_[i]);
  free_ = std::move(kept);
}

}  // namespace assetc
