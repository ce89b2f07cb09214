#pragma once

namespace quorrin {

// The values of a model's window-state fields (named after the window with a "State" ending, e.g.
// pauseState). The model sets OPEN or CLOSE and calls updateView(); the owning view builds or removes the
// window and sets IDLE again in the same update. Every field starts as IDLE.
namespace WindowState {
inline constexpr const char* IDLE = "IDLE";
inline constexpr const char* OPEN = "OPEN";
inline constexpr const char* CLOSE = "CLOSE";
}  // namespace WindowState

}  // namespace quorrin
