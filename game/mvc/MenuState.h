#pragma once

namespace quorrin {

// Tells Game how to build the menu state (model, controller, view), its sub-screens and the coming-soon
// window. The application calls it once at start; calling it again does no harm.
void registerMenuState();

}  // namespace quorrin
