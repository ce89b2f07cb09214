#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "FortLayout.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Quorrin.h"
#include "game/generic/GameData.h"
#include "game/mvc/model/GameModel.h"

namespace forttest {

// The battle's measures that fort placement depends on.
namespace fortscale {
inline const double kHD = quorrin::Quorrin::HDScaleFactor.x;  // design units to battle units
inline constexpr double kZoneLeft = 0.0;                      // fort zone, battle px from the fort's origin
inline constexpr double kZoneRight =
    quorrin::GameModel::fortEndOffsetX - quorrin::GameModel::fortStartOffsetX;
inline constexpr double kGroundLeft = -20.0;  // the level ground under the fort zone
inline constexpr double kGroundRight = 820.0;
inline const double kUnitFeet = 56.0 * kHD;     // enemy body: centre to the bottom of the legs
inline const double kUnitHeadTop = 46.0 * kHD;  // centre to the top of the head
inline const double kUnitHeadCentre = 35.0 * kHD;
inline const double kUnitHalfWidth = 11.0 * kHD;
inline const double kUnitHeight = kUnitFeet + kUnitHeadTop;

// A block's built size, as the battle sizes its picture: the design size times the HD factor with
// the fraction dropped.
int builtPixels(double designPixels);
}  // namespace fortscale

struct FortBody {
  std::string type;
  b2Body* body = nullptr;
  b2Vec2 start;  // battle px, y down, from the fort's origin
  float startAngle = 0.0f;
};

// A deepest overlap found between two shapes before anything moves.
struct FortOverlap {
  double depthPixels = 0.0;
  std::string first;
  std::string second;
  b2Vec2 at;  // battle px
};

// One fort on the level ground of its zone, with its wave of enemies standing at their positions, in
// the physics bridge set up as the battle's: the battle's gravity, collision filters, block materials
// and ramp outline (from the game's battle assets, loaded on first use), and one step a frame with 20
// velocity and 10 position iterations.
class FortWorld {
 public:
  // Throws std::runtime_error for a block type that the materials do not list.
  FortWorld(const FortLayout& layout, const quorrin::EnemyWave& wave);
  ~FortWorld();
  FortWorld(const FortWorld&) = delete;
  FortWorld& operator=(const FortWorld&) = delete;

  void stepFrame();

  const std::vector<FortBody>& blocks() const { return blocks_; }
  const std::vector<FortBody>& enemies() const { return enemies_; }

  // Battle px of a body's displacement and radians of its turn since placement.
  static double movedPixels(const FortBody& body);
  static double turned(const FortBody& body);

  // Axis-aligned bounds of a block in battle px (y down).
  b2AABB bounds(const FortBody& block) const;
  // Distance in battle px from a point straight down to the first block or ground surface below
  // it; a negative number when there is none.
  double surfaceBelow(b2Vec2 pointPixels) const;
  // True when no block lies on the segment (battle px).
  bool clearLine(b2Vec2 fromPixels, b2Vec2 toPixels) const;
  // The deepest overlap between any two bodies beyond the contact skins, before any step.
  FortOverlap deepestOverlap();
  // The largest normal impulse with which a block has pressed on an enemy (the battle demolishes
  // a block that hits an enemy with 30 or more).
  float largestPushOnEnemy() const;

 private:
  class Listener;

  std::unique_ptr<engine::PhysicsWorld> world_;
  std::unique_ptr<Listener> listener_;
  std::vector<FortBody> blocks_;
  std::vector<FortBody> enemies_;
  bool stepped_ = false;
};

}  // namespace forttest
