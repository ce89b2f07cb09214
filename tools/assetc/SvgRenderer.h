#pragma once

#include <string>

#include "ArtSources.h"
#include "Bitmap.h"

namespace assetc {

struct SvgSize {
  double width = 0, height = 0;  // user units of the root element: the 1x size in pixels
};

// Renders SVG sources with librsvg into cairo, one independent handle per call, so
// calls may run on several threads at once.
class SvgRenderer {
public:
  // The root's width and height (plain numbers, optionally "px"); throws BuildError.
  static SvgSize size(const PictureSource& pic);
  // Renders at scale times the SVG size, the canvas rounded to whole pixels; the art is
  // stretched by the rounding so that it fills the canvas exactly.
  static Bitmap render(const PictureSource& pic, double scale);
  static int pixels(double units, double scale);
};

}  // namespace assetc
