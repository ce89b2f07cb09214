#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

namespace engine {

// Writes straight-alpha RGBA bitmaps as PNG (8 bits per channel, with alpha).
class PngEncoder {
public:
  // Throws std::runtime_error for an empty or inconsistent bitmap.
  static std::vector<std::uint8_t> encode(const Bitmap& bitmap);
  // Creates the missing folders and replaces the file atomically (a temporary file
  // beside it, then a rename), so a crash never leaves half a picture. Throws
  // std::runtime_error "cannot write image '<path>': <reason>".
  static void writeFile(const Bitmap& bitmap, const std::string& path);
};

}  // namespace engine
