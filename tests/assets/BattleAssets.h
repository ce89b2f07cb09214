#pragma once

namespace forttest {

// The game's battle chain of asset groups, loaded once per program as a battle on the design screen
// (720 x 480, the 1x pictures) loads it: the block materials, the fort files, and the pictures that
// the block outlines are centred on. The game's statics are put back when the program ends.
class BattleAssets {
public:
  // Throws std::runtime_error when the chain fails or does not complete.
  static void load();
};

}  // namespace forttest
