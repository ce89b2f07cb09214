#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/geom/Geom.h"
#include "game/generic/AimDrag.h"
#include "game/generic/Hit.h"
#include "game/generic/Trajectory.h"
#include "game/interfaces/IController.h"

class b2Fixture;

namespace engine {
class Touch;
}

namespace quorrin {

class UnitModel;
class UnitView;

// The aiming rules of one unit: the player's touch, drag and release, and the enemy's solved aim with
// its random error. Passes the view's other calls on to the model.
class UnitController : public IController {
public:
  explicit UnitController(std::shared_ptr<UnitModel> model);

  void unitTouch(UnitView* view, engine::Event& event);
  void cancelTouch();
  // An enemy's shot sequence: begun at its turn, then advanced by enemyStep on each update of the
  // model, phase by phase (UnitModel::EnemyPhase): ready-aim, aim, shot.
  void beginShooting();
  void enemyStep(UnitView* view);
  void enemyReadyAim();
  void enemyAim(UnitView* view);
  void enemyShoot();

  void init(UnitView* view, double initRotation);
  void createBody(UnitView* view, double density, double bounce, double friction);
  void applyRage(bool enable);
  void applyExplosiveShot(bool enable);
  bool doDamage(const Hit& hit);
  void kill();
  void putInPool();
  void dispose() override {}

  const std::shared_ptr<UnitModel>& model() const { return model_; }
  // The angle the solver gave the last enemy aim, before its random error.
  double solvedAngle() const { return solvedAngle_; }

  int maxDistance = 120;
  engine::Point validDrag{-20, 0};
  bool unitCanAim = false;
  engine::Point currentPosition, dragDistance;
  double shotAngle = 0;
  double totalDistance = 0;
  engine::Point linearVelocity;

private:
  void touchBegins(UnitView* view, const engine::Touch& touch);
  void drag(UnitView* view, const engine::Touch& touch);
  void release(UnitView* view);
  void clearDrag();

  std::shared_ptr<UnitModel> model_;
  AimDrag aimDrag_;
  Trajectory trajectory_;
  double solvedAngle_ = 0;
};

}  // namespace quorrin
