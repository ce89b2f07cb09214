#pragma once

#include <string>

#include "engine/display/DisplayObject.h"

namespace quorrin {

// The layout helpers every display primitive shares: a pivot at a named place of
// the object's own bounds (rounded on centred axes) and whole-pixel positions.
void alignPivot(engine::DisplayObject& object, const std::string& hAlign, const std::string& vAlign);
void placeAt(engine::DisplayObject& object, double x, double y);

}  // namespace quorrin
