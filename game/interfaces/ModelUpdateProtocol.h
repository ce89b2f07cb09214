#pragma once

#include <string>

#include "game/interfaces/WindowState.h"

namespace quorrin {

// How a model tells its view of a change. The model changes its public fields (one-shot flags, window
// states, lasting values) and calls updateView(), which dispatches "MODEL_UPDATE"; the view's update()
// runs inside that call. The view lowers each one-shot flag before acting on it and returns each window
// state to IDLE in the same update, so that an act which leads to a further updateView() already sees
// them lowered. A model never calls its view.
namespace ModelUpdateProtocol {

// Lowers a one-shot flag and tells whether it was raised.
inline bool takeFlag(bool& flag) {
  bool raised = flag;
  flag = false;
  return raised;
}

// Returns a window-state field to IDLE and gives the state it held.
inline std::string takeWindowState(std::string& state) {
  std::string held = state.empty() ? WindowState::IDLE : state;
  state = WindowState::IDLE;
  return held;
}

}  // namespace ModelUpdateProtocol

}  // namespace quorrin
