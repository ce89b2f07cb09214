#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Pixels in memory, 8-bit RGBA, straight alpha, rows top to bottom.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Bitmap() = default;
  // Filled with one colour given as 0xRRGGBBAA.
  Bitmap(int width, int height, std::uint32_t fill = 0);

  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint32_t pixel(int x, int y) const;              // 0xRRGGBBAA; 0 outside the bitmap
  void setPixel(int x, int y, std::uint32_t rrggbbaa);  // ignored outside the bitmap
  bool operator==(const Bitmap&) const = default;
};

}  // namespace engine
