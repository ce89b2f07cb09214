#pragma once

#include <vector>

#include "Bitmap.h"

namespace assetc {

// MaxRects bin packing (best short side fit) into one fixed-size page. Deterministic:
// the same sizes in the same order always land in the same places.
class RectPacker {
public:
  RectPacker(int width, int height);

  // Places a width x height box; false when it does not fit anywhere.
  bool insert(int width, int height, PixelRect& placed);

private:
  void splitFreeRects(const PixelRect& used);
  void pruneFreeRects();

  std::vector<PixelRect> free_;
};

}  // namespace assetc
