#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap.h"

namespace assetc {

// A picture for people, not for the game: every sub-texture of one atlas page drawn in a
// grid on a checkerboard with its name, its full frame (blue) and its trimmed region (red).
class ContactSheet {
public:
  struct Entry {
    std::string name;
    PixelRect region;                                             // in the page
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;  // as in the atlas XML
  };
  static std::vector<std::uint8_t> draw(const std::string& title, const Bitmap& page,
                                        const std::vector<Entry>& entries);
};

}  // namespace assetc
