#pragma once

#include <cstdint>
#include <vector>

namespace assetc {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// An RGBA picture with straight (not premultiplied) alpha, 8 bits per channel, rows top
// to bottom: the form in which every picture leaves the compiler.
class Bitmap {
public:
  Bitmap() = default;
  Bitmap(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t* pixel(int x, int y) { return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const {
    return &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  }
  std::uint8_t* data() { return pixels_.data(); }
  const std::uint8_t* data() const { return pixels_.data(); }

  // The smallest rectangle holding every pixel with some alpha; empty for a blank picture.
  PixelRect opaqueBounds() const;
  Bitmap crop(const PixelRect& r) const;
  // Gives fully transparent pixels next to visible ones the colour of their visible
  // neighbours, so that bilinear filtering at a shape's edge does not pull in black.
  void bleedColour(int passes);
  // Copies this picture into dest at (x, y) and repeats its edge pixels outward by
  // `extrude` pixels on every side.
  void blitExtruded(Bitmap& dest, int x, int y, int extrude) const;
  // Draws src over this picture at (x, y) ("over" compositing, straight alpha).
  void compositeOver(const Bitmap& src, int x, int y);

private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace assetc
