#pragma once

#include <cstdint>
#include <vector>

#include "Bitmap.h"

namespace assetc {

// Encodes RGBA pictures as PNG without any time or text chunk, so that the same pixels
// always give the same bytes.
class PngWriter {
public:
  static std::vector<std::uint8_t> encode(const Bitmap& bitmap, int compressionLevel = 6);
};

}  // namespace assetc
