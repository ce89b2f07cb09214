#pragma once

#include <string>

#include "Bitmap.h"

namespace assetc {

// A rendered picture ready for packing: trimmed to its visible pixels, remembering where
// they sat in the full frame.
struct Sprite {
  std::string name;
  std::string origin;
  Bitmap image;
  int frameWidth = 0, frameHeight = 0;
  int trimLeft = 0, trimTop = 0;

  bool trimmed() const {
    return trimLeft != 0 || trimTop != 0 || image.width() != frameWidth || image.height() != frameHeight;
  }
  // Trims the transparent border of a full picture (a blank one keeps one transparent pixel)
  // and bleeds edge colours into the transparent pixels that filtering may sample.
  static Sprite fromRender(std::string name, std::string origin, const Bitmap& full);
};

}  // namespace assetc
