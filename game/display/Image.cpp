/*
 * Passes the texture to the engine's image and leaves pivot and position to the helpers shared
 * with the other display classes.
 */
#include "game/display/Image.h"


#include "game/display/Alignment.h"

namespace quorrin {

Image::Image(std::shared_ptr<engine::Texture> texture) : engine::Image(std::move(texture)) {}

void Image::align(const std::string& hAlign, const std::string& vAlign) { alignPivot(*this, hAlign, vAlign); }

void Image::place(double x, double y) { placeAt(*this, x, y); }

}  // namespace quorrin
