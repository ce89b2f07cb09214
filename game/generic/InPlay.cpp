/*
 * Passes each call straight on to the view it is given and keeps no state. The overloads let a
 * caller use one name for units, blocks and projectiles, with the pointer's type choosing the
 * view. No pointer is tested here, so the caller must hand over a view that exists.
 */
#include "game/generic/InPlay.h"

#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"

namespace quorrin {

// The view turns into a display object by an implicit upcast, which compiles only where the view's
// base classes are known; a forward declaration is not enough.
engine::DisplayObject& InPlay::display(UnitView* unit) { return *unit; }
engine::DisplayObject& InPlay::display(BlockView* block) { return *block; }
engine::DisplayObject& InPlay::display(ProjectileView* projectile) { return *projectile; }

void InPlay::init(UnitView* unit, double initRotation) { unit->init(initRotation); }
void InPlay::init(BlockView* block, int width, int height) { block->init(width, height); }
void InPlay::init(ProjectileView* projectile, const Shot& shot) { projectile->init(shot); }
void InPlay::putInPool(UnitView* unit) { unit->putInPool(); }
void InPlay::putInPool(BlockView* block) { block->putInPool(); }
void InPlay::putInPool(ProjectileView* projectile) { projectile->putInPool(); }
// Reads the flag the view carries, so no pool list is searched.
bool InPlay::inPool(const UnitView* unit) { return unit->inPool; }
bool InPlay::inPool(const ProjectileView* projectile) { return projectile->inPool; }

engine::PhysicsHandle InPlay::handle(const UnitView* unit) { return unit->handle(); }
engine::PhysicsHandle InPlay::handle(const BlockView* block) { return block->handle(); }
engine::PhysicsHandle InPlay::handle(const ProjectileView* projectile) { return projectile->handle(); }

// Gives a reference to the unit's own model, not a copy: a change made through it changes the
// unit. The model pointer is dereferenced at once, so the view must have one.
UnitModel& InPlay::model(UnitView* unit) { return *unit->model(); }
bool InPlay::alive(const UnitView* unit) { return unit->alive(); }
bool InPlay::active(const UnitView* unit) { return unit->active(); }
void InPlay::setActive(UnitView* unit, bool value) { unit->setActive(value); }
void InPlay::selectUnit(UnitView* unit) { unit->selectUnit(); }
void InPlay::deselectUnit(UnitView* unit) { unit->deselectUnit(); }
void InPlay::beginShooting(UnitView* unit) { unit->beginShooting(); }
void InPlay::moveTo(UnitView* unit, std::int32_t posX) { unit->moveTo(posX); }
void InPlay::resumeStopTimers(UnitView* unit, bool gamePaused) { unit->resumeStopTimers(gamePaused); }
void InPlay::applyRage(UnitView* unit, bool enable) { unit->applyRage(enable); }
void InPlay::applyExplosiveShot(UnitView* unit, bool enable) { unit->applyExplosiveShot(enable); }

}  // namespace quorrin
