/*
 * Finds pivots on an object's own bounds by name and rounds positions to whole pixels.
 */
#include "game/display/Alignment.h"

#include "game/utils/Numbers.h"

namespace quorrin {

namespace {
double pivotOn(double start, double size, const std::string& align, const char* low, const char* high) {
  if (align == low) return start;
  if (align == high) return start + size;
  // Reached for any name but the two ends, so an unknown name centres; start 0 and size 25 give
  // 12.5, rounded to 13.
  return Numbers::roundHalfUp(start + size / 2.0);
}
}  // namespace

void alignPivot(engine::DisplayObject& object, const std::string& hAlign, const std::string& vAlign) {
  engine::Rectangle b = object.getBounds(&object);
  object.setPivotX(pivotOn(b.x, b.width, hAlign, "left", "right"));
  object.setPivotY(pivotOn(b.y, b.height, vAlign, "top", "bottom"));
}

void placeAt(engine::DisplayObject& object, double x, double y) {
  object.setPosition(Numbers::roundHalfUp(x), Numbers::roundHalfUp(y));
}

}  // namespace quorrin
