#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/files/PngDecoder.h"

namespace quorrinfuzz {

// Each input is a picture file, decoded as the asset manager decodes pictures.
inline int picture(const std::uint8_t* data, std::size_t size) {
  try {
    engine::Bitmap bitmap = engine::PngDecoder::decode(data, size, "fuzz.png");
    if (!bitmap.empty()) (void)bitmap.rgba.size();
  } catch (const std::runtime_error&) {
  }
  return 0;
}

}  // namespace quorrinfuzz
