#pragma once

#include <cstdint>

#include "engine/physics/PhysicsHandle.h"

namespace engine {
class DisplayObject;
}

namespace quorrin {

class BlockView;
class ProjectileView;
struct Shot;
class UnitModel;
class UnitView;

// What the battle model asks of the views it keeps in play, answered where their types are known: the
// model holds the views by the design's names but includes none of their headers.
class InPlay {
public:
  // Each is a display object.
  static engine::DisplayObject& display(UnitView* unit);
  static engine::DisplayObject& display(BlockView* block);
  static engine::DisplayObject& display(ProjectileView* projectile);

  // Into play: the pooled view takes its settings (its body is placed afterwards).
  static void init(UnitView* unit, double initRotation);
  static void init(BlockView* block, int width, int height);
  static void init(ProjectileView* projectile, const Shot& shot);
  // Out of play: back onto its pool's free list (it has left its parent first).
  static void putInPool(UnitView* unit);
  static void putInPool(BlockView* block);
  static void putInPool(ProjectileView* projectile);
  static bool inPool(const UnitView* unit);
  static bool inPool(const ProjectileView* projectile);

  static engine::PhysicsHandle handle(const UnitView* unit);
  static engine::PhysicsHandle handle(const BlockView* block);
  static engine::PhysicsHandle handle(const ProjectileView* projectile);

  // A unit's turn and march.
  static UnitModel& model(UnitView* unit);
  static bool alive(const UnitView* unit);
  static bool active(const UnitView* unit);
  static void setActive(UnitView* unit, bool value);
  static void selectUnit(UnitView* unit);
  static void deselectUnit(UnitView* unit);
  static void beginShooting(UnitView* unit);
  static void moveTo(UnitView* unit, std::int32_t posX);
  static void resumeStopTimers(UnitView* unit, bool gamePaused);
  static void applyRage(UnitView* unit, bool enable);
  static void applyExplosiveShot(UnitView* unit, bool enable);
};

}  // namespace quorrin
