#pragma once

namespace quorrin {

// Tells Game how to build the battle state (model, controller, view) and the battle chain how to
// build the shape tables. The application calls it once at start; calling it again does no harm.
void registerBattleState();

// Forgets every static the battle keeps (the end of a run, and between tests).
void resetBattleStatics();

}  // namespace quorrin
