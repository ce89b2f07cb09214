/*
 * Delegates layout to the shared helpers and reports the position through one reused point,
 * refreshed at each call.
 */
#include "game/display/Sprite.h"

#include "game/display/Alignment.h"

namespace quorrin {

void Sprite::align(const std::string& hAlign, const std::string& vAlign) { alignPivot(*this, hAlign, vAlign); }

void Sprite::place(double x, double y) { placeAt(*this, x, y); }

engine::Point& Sprite::getPoint() {
  point_ = {x(), y()};
  return point_;
}

}  // namespace quorrin
