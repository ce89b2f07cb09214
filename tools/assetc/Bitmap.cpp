/*
 * Pixel operations on straight-alpha RGBA pictures, stored row by row with four bytes per pixel:
 * finding and cutting out the visible part, spreading edge colours, copying with repeated edges
 * and blending. The two methods that draw at an offset clip to the target picture, while crop()
 * expects its rectangle to lie inside this one.
 */
#include "Bitmap.h"

#include <algorithm>

namespace assetc {

// Zero filling makes a new picture fully transparent.
Bitmap::Bitmap(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

PixelRect Bitmap::opaqueBounds() const {
  // The bounds start inside out, so the first visible pixel sets all four; maxX still at -1
  // afterwards means that none was found.
  int minX = width_, minY = height_, maxX = -1, maxY = -1;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row = pixel(0, y);
    for (int x = 0; x < width_; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = y;
    }
  }
  if (maxX < 0) return {};
  // Both ends are included, hence the + 1: columns 3 to 5 are 3 wide.
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Bitmap Bitmap::crop(const PixelRect& r) const {
  Bitmap out(r.width, r.height);
  for (int y = 0; y < r.height; ++y)
    std::copy_n(pixel(r.x, r.y + y), static_cast<std::size_t>(r.width) * 4, out.pixel(0, y));
  return out;
}

void Bitmap::bleedColour(int passes) {
  // Each pass grows the coloured area by one pixel in all eight directions. Alpha is left at 0, so
  // the picture looks the same.
  std::vector<std::uint8_t> known(static_cast<std::size_t>(width_) * height_);
  for (int i = 0; i < width_ * height_; ++i) known[i] = pixels_[i * 4 + 3] != 0;
  std::vector<std::uint8_t> next = known;
  for (int pass = 0; pass < passes; ++pass) {
    bool changed = false;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const int i = y * width_ + x;
        if (known[i]) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
            const int j = ny * width_ + nx;
            if (!known[j]) continue;
            r += pixels_[j * 4];
            g += pixels_[j * 4 + 1];
            b += pixels_[j * 4 + 2];
            ++n;
          }
        }
        if (n == 0) continue;
        pixels_[i * 4] = static_cast<std::uint8_t>(r / n);
        pixels_[i * 4 + 1] = static_cast<std::uint8_t>(g / n);
        pixels_[i * 4 + 2] = static_cast<std::uint8_t>(b / n);
        // Marked in next, not in known, so that a pixel filled in this pass does not feed its
        // neighbours until the following one; otherwise colours would smear along the scan
        // direction.
        next[i] = 1;
        changed = true;
      }
    }
    known = next;
    // Nothing left to fill, or nothing to fill from, as in a blank picture.
    if (!changed) break;
  }
}

void Bitmap::blitExtruded(Bitmap& dest, int x, int y, int extrude) const {
  for (int dy = -extrude; dy < height_ + extrude; ++dy) {
    // Clamping the source row and column repeats the edge: with extrude 1, column -1 reads column
    // 0. Pixels replace what dest holds, without blending.
    const int sy = std::clamp(dy, 0, height_ - 1);
    const int ty = y + dy;
    if (ty < 0 || ty >= dest.height()) continue;
    for (int dx = -extrude; dx < width_ + extrude; ++dx) {
      const int sx = std::clamp(dx, 0, width_ - 1);
      const int tx = x + dx;
      if (tx < 0 || tx >= dest.width()) continue;
      std::copy_n(pixel(sx, sy), 4, dest.pixel(tx, ty));
    }
  }
}

void Bitmap::compositeOver(const Bitmap& src, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy) {
    const int ty = y + sy;
    if (ty < 0 || ty >= height_) continue;
    for (int sx = 0; sx < src.width(); ++sx) {
      const int tx = x + sx;
      if (tx < 0 || tx >= width_) continue;
      const std::uint8_t* s = src.pixel(sx, sy);
      std::uint8_t* d = pixel(tx, ty);
      const double sa = s[3] / 255.0, da = d[3] / 255.0;
      const double oa = sa + da * (1 - sa);
      // Both pixels are fully transparent; going on would divide by zero.
      if (oa <= 0) continue;
      for (int c = 0; c < 3; ++c) {
        // Colours are weighted by alpha and divided by the resulting alpha. For example, 200 at
        // alpha 128 over an opaque 100 gives about 150.
        const double v = (s[c] * sa + d[c] * da * (1 - sa)) / oa;
        d[c] = static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
      }
      d[3] = static_cast<std::uint8_t>(std::clamp(oa * 255.0 + 0.5, 0.0, 255.0));
    }
  }
}

}  // namespace assetc
