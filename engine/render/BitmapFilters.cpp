/*
 * Softens bitmaps with repeated box blurs and builds a coloured halo from a picture's alpha. blur
 * turns the bytes into floats weighted by alpha, runs boxPass over the rows and then the columns
 * in each pass, and divides the alpha out again at the end. glow gives a larger bitmap the halo
 * colour and the source's alpha, hands it to blur, then composes the source over it.
 */
#include "engine/render/BitmapFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// One running-sum box blur along rows (stride 4 between pixels) or columns.
void boxPass(std::vector<float>& data, int width, int height, int radius, bool horizontal) {
  const int length = horizontal ? width : height;
  const int lines = horizontal ? height : width;
  std::vector<float> line(static_cast<std::size_t>(length) * 4);
  const float norm = 1.0f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> float* {
      int x = horizontal ? i : l, y = horizontal ? l : i;
      return &data[(static_cast<std::size_t>(y) * width + x) * 4];
    };
    // The line is copied first because the results overwrite data while the window still needs the
    // unblurred values.
    for (int i = 0; i < length; ++i) std::copy_n(at(i), 4, &line[static_cast<std::size_t>(i) * 4]);
    float sum[4] = {0, 0, 0, 0};
    // Edges repeat the outermost pixel.
    auto sample = [&](int i, int c) {
      return line[static_cast<std::size_t>(std::clamp(i, 0, length - 1)) * 4 + c];
    };
    // The window around pixel 0: with radius 2 it counts the first pixel three times, then pixels
    // 1 and 2.
    for (int c = 0; c < 4; ++c)
      for (int k = -radius; k <= radius; ++k) sum[c] += sample(k, c);
    for (int i = 0; i < length; ++i) {
      float* out = at(i);
      for (int c = 0; c < 4; ++c) {
        out[c] = sum[c] * norm;
        // Slides the window on: with radius 2 at i = 5 the sum covers 3 to 7, then gains 8 and
        // loses 3. The cost per pixel does not grow with the radius.
        sum[c] += sample(i + radius + 1, c) - sample(i - radius, c);
      }
    }
  }
}

}  // namespace

void BitmapFilters::blur(Bitmap& bitmap, int radius, int passes) {
  if (radius <= 0 || passes <= 0 || bitmap.empty()) return;
  const std::size_t n = static_cast<std::size_t>(bitmap.width) * bitmap.height;
  std::vector<float> data(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    float a = bitmap.rgba[i * 4 + 3] / 255.0f;
    for (int c = 0; c < 3; ++c) data[i * 4 + c] = bitmap.rgba[i * 4 + c] * a;
    data[i * 4 + 3] = a;
  }
  for (int p = 0; p < passes; ++p) {
    boxPass(data, bitmap.width, bitmap.height, radius, true);
    boxPass(data, bitmap.width, bitmap.height, radius, false);
  }
  for (std::size_t i = 0; i < n; ++i) {
    float a = data[i * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      // An almost clear pixel has no usable colour, and dividing by its alpha would magnify
      // rounding errors, so it becomes black.
      float v = a > 1e-6f ? data[i * 4 + c] / a : 0.0f;
      bitmap.rgba[i * 4 + c] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    }
    bitmap.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::clamp(a * 255.0f + 0.5f, 0.0f, 255.0f));
  }
}

Bitmap BitmapFilters::glow(const Bitmap& source, std::uint32_t color, int radius, double strength) {
  radius = std::max(0, radius);
  Bitmap halo(source.width + 2 * radius, source.height + 2 * radius);
  const std::uint8_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      std::uint8_t a = source.rgba[(static_cast<std::size_t>(y) * source.width + x) * 4 + 3];
      halo.setPixel(x + radius, y + radius,
                    (std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (b << 8) | a);
    }
  // Three passes reach three box radii: the halo stays inside the grown border.
  blur(halo, std::max(1, radius / 3), 3);
  // Source over the strengthened halo.
  for (int y = 0; y < halo.height; ++y)
    for (int x = 0; x < halo.width; ++x) {
      std::uint8_t* d = &halo.rgba[(static_cast<std::size_t>(y) * halo.width + x) * 4];
      double ha = std::min(1.0, d[3] / 255.0 * strength);
      double hr = r, hg = g, hb = b;
      // In the added border this is 0, so only the halo shows there.
      std::uint32_t s = source.pixel(x - radius, y - radius);
      double sa = (s & 0xFF) / 255.0;
      // Source over halo on straight alpha: sa 0.5 and ha 0.4 give 0.5 + 0.4 * 0.5 = 0.7. A source
      // red of 255 over a halo red of 0 then gives 127.5 / 0.7, about 182.
      double outA = sa + ha * (1.0 - sa);
      auto mix = [&](double sc, double hc) {
        return outA > 0.0 ? (sc * sa + hc * ha * (1.0 - sa)) / outA : 0.0;
      };
      d[0] = static_cast<std::uint8_t>(std::lround(mix((s >> 24) & 0xFF, hr)));
      d[1] = static_cast<std::uint8_t>(std::lround(mix((s >> 16) & 0xFF, hg)));
      d[2] = static_cast<std::uint8_t>(std::lround(mix((s >> 8) & 0xFF, hb)));
      d[3] = static_cast<std::uint8_t>(std::lround(outA * 255.0));
    }
  return halo;
}

}  // namespace engine
