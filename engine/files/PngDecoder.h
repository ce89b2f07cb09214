#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

namespace engine {

// Reads PNG pictures into straight-alpha RGBA bitmaps (any PNG colour type).
// A missing, truncated or malformed file throws std::runtime_error
// "cannot read image '<name>': <reason>".
class PngDecoder {
public:
  static Bitmap decodeFile(const std::string& path);
  static Bitmap decode(const std::uint8_t* data, std::size_t size, const std::string& sourceName);
  static Bitmap decode(const std::vector<std::uint8_t>& data, const std::string& sourceName) {
    return decode(data.data(), data.size(), sourceName);
  }
};

}  // namespace engine
