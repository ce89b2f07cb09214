#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/geom/Geom.h"

namespace engine {
class DisplayObjectContainer;
}

namespace quorrin {

class BlockView;
class UnitView;

// Puts a fort in play from its file (the selected area's Assets::forts) and spawns its wave there
// (GameData's enemy table), taking the blocks and units from the pool and placing their bodies. A fort
// object that cannot be placed is skipped with a log line, not fatal.
class FortBuilder {
public:
  // What the builder puts them into; everything must outlive it.
  struct Site {
    engine::DisplayObjectContainer* blocksLayer = nullptr;     // none: the blocks are not shown
    engine::DisplayObjectContainer* mainLayer = nullptr;       // none: the wave is not shown
    std::function<std::int32_t(std::int32_t x)> groundHeight;  // world pixels
  };

  explicit FortBuilder(Site site);

  // Fort `number` (1 to 20), its origin `GameModel::fortStartOffsetX` into the battle area that starts
  // at `areaStartX`, on the ground there. Its blocks are appended to `blocks` in file order; its "UNIT"
  // points are put at the front of `enemyPositions` (metres), so that position 0 is the file's last.
  void placeFort(std::int32_t number, double areaStartX, std::vector<BlockView*>& blocks,
                 std::vector<engine::Point>& enemyPositions) const;
  // The wave of the enemy table's `row` (fort number - 1): entry i at enemy position i, appended to
  // `enemyUnits`.
  void spawnWave(std::size_t row, const std::vector<engine::Point>& enemyPositions,
                 std::vector<UnitView*>& enemyUnits) const;

  // What makes a fort object unplaceable, or nothing: a body at a point that is not a number, or one
  // far beyond the battle, breaks the physics world; a size below zero, or too large for a whole pixel
  // count, turns a block inside out.
  static std::string fortObjectFault(double x, double y, double width, double height, double rotation);
  // Whether the block materials hold a type; a fort naming another is skipped, not fatal.
  static bool knownBlockType(const std::string& type);

private:
  Site site_;
};

}  // namespace quorrin
