/*
 * Forwards construction to the engine's button and hands alignment and placement to the shared
 * layout helpers.
 */
#include "game/display/Button.h"

#include "game/display/Alignment.h"

namespace quorrin {

Button::Button(std::shared_ptr<engine::Texture> upState, std::string text, std::shared_ptr<engine::Texture> downState,
               std::shared_ptr<engine::Texture> overState, std::shared_ptr<engine::Texture> disabledState)
    : engine::Button(std::move(upState), std::move(text), std::move(downState), std::move(overState),
                     std::move(disabledState)) {}

// Measured from the bounds at this moment, so align again after a change of size.
void Button::align(const std::string& hAlign, const std::string& vAlign) { alignPivot(*this, hAlign, vAlign); }

void Button::place(double x, double y) { placeAt(*this, x, y); }

}  // namespace quorrin
