#pragma once

// A scripted player: plays the battle through injected touches only, on the manual clock. In each
// of its turns it waits for the selected unit to stand still on screen, aims it with the ballistic
// solver at a living enemy and drags back from the unit's orb; it waits out the enemy turns and
// presses the forward button whenever it shows.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "game/generic/Trajectory.h"
#include "game/mvc/controller/UnitController.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AimView.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"

namespace battletest {

class ScriptedPlayer {
public:
  // AtEnemy: every shot at a living enemy. Away: the weakest valid pull, dropping the ball just ahead.
  enum class Aim { AtEnemy, Away };

  explicit ScriptedPlayer(BattleHarness& h, Aim aim = Aim::AtEnemy) : h_(h), aim_(aim) {}

  // From the welcome scene into the first battle of "GrassLand", its scene built.
  bool enterGrassLand() {
    if (!h_.enterBattle() || !h_.waitForScene()) return false;
    return true;
  }

  // Plays until `done` holds; false when `frameBudget` frames ran first (a stuck run fails).
  bool playUntil(const std::function<bool()>& done, int frameBudget) {
    const long end = frames_ + frameBudget;
    while (frames_ < end) {
      if (done()) return true;
      act();
    }
    return done();
  }

  // Runs frames without acting (windows opening, fades), counted like the others.
  bool waitUntil(const std::function<bool()>& done, int frameBudget) {
    for (int i = 0; i < frameBudget; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }

  // A finger down and up on the object's centre, then `idleFrames` frames.
  void tap(const engine::DisplayObject& object, int idleFrames = 0) {
    tapAt(BattleHarness::centreOf(object));
    idle(idleFrames);
  }
  void idle(int n) { frame(n); }

  long frames() const { return frames_; }
  int shots() const { return shots_; }
  int misfires() const { return misfires_; }
  int forwardPresses() const { return forwardPresses_; }

private:
  using UnitView = quorrin::UnitView;
  static constexpr double PI = std::numbers::pi;
  // Frames the selected unit must stand still on screen (the camera's glide to it) before the aim.
  static constexpr int STILL_FRAMES = 12;

  void frame(int n = 1) {
    h_.frames(n);
    frames_ += n;
  }

  void act() {
    auto* m = BattleHarness::model();
    auto* v = BattleHarness::view();
    if (!m || !v || !v->ui) {
      frame();
      return;
    }
    const auto& forward = v->ui->forwardButton();
    if (forward && m->showForwardButton && BattleHarness::shown(*forward) && forward->touchable() &&
        !m->gamePaused()) {
      tapAt(BattleHarness::centreOf(*forward));
      ++forwardPresses_;
      return;
    }
    UnitView* shooter = readyShooter();
    if (!shooter) {
      still_ = 0;
      frame();
      return;
    }
    const engine::Point at = BattleHarness::centreOf(*shooter);
    if (still_ == 0 || std::abs(at.x - lastAt_.x) > 0.5 || std::abs(at.y - lastAt_.y) > 0.5) {
      still_ = 1;
      lastAt_ = at;
      frame();
      return;
    }
    if (++still_ < STILL_FRAMES) {
      frame();
      return;
    }
    still_ = 0;
    fire(*shooter);
  }

  // The player's selected unit when its turn waits for a shot, else null.
  static UnitView* readyShooter() {
    auto* m = BattleHarness::model();
    auto* v = BattleHarness::view();
    if (!m->heroTurn || m->sleepingCheck || m->unitsMoving || !m->allowCameraControl || m->gamePaused() ||
        v->loading >= 0 || m->areaCompleteState != quorrin::WindowState::IDLE)
      return nullptr;
    for (auto* p : m->projectiles)
      if (!p->inPool) return nullptr;
    if (livingEnemies().empty()) return nullptr;
    const auto idx = m->selectedFriendlyUnitIdx;
    if (idx < 0 || idx >= static_cast<int>(m->friendlyUnits.size())) return nullptr;
    UnitView* unit = m->friendlyUnits[static_cast<std::size_t>(idx)];
    return unit->alive() && unit->selectedUnit ? unit : nullptr;
  }

  static std::vector<UnitView*> livingEnemies() {
    std::vector<UnitView*> living;
    for (auto* e : BattleHarness::model()->enemyUnits)
      if (e->alive()) living.push_back(e);
    return living;
  }

  void fire(UnitView& unit) {
    using quorrin::Trajectory;
    const engine::Point grab = BattleHarness::centreOf(unit);
    const int id = ++touchId_;
    h_.touch(id, "began", grab);
    frame();
    // The aim pose follows the ready animation.
    for (int i = 0;
         i < 120 && unit.aimView() && unit.model()->animation != "aim" && !unit.model()->allowRotation; ++i)
      frame();
    quorrin::AimView* aim = unit.aimView();
    if (!aim) {
      h_.touch(id, "ended", grab);
      frame();
      ++misfires_;
      return;
    }
    const int maxDistance = unit.controller()->maxDistance;
    double angle = 0, length = 0.3 * maxDistance;
    if (aim_ == Aim::AtEnemy) {
      // Round the living enemies, so that one behind a wall does not take every shot.
      auto living = livingEnemies();
      std::sort(living.begin(), living.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
      UnitView* target = living[static_cast<std::size_t>(shots_) % living.size()];
      Trajectory solver(quorrin::GameModel::gravity.y);
      solver.calculateVelocityAndAngle({unit.x() / 30, (unit.y() - 40) / 30},
                                       {target->x() / 30, target->y() / 30}, 50, PI / 4);
      angle = solver.getAngle();
      length = std::min(solver.getVelocity() / 50, 1.0) * maxDistance;
    }
    const engine::Point orb = aim->getUnitOrbPosition();
    const engine::Point to =
        aim->localToGlobal({orb.x - length * std::cos(angle), orb.y - length * std::sin(angle)});
    for (int i = 1; i <= 6; ++i) {
      h_.touch(id, "moved", {grab.x + (to.x - grab.x) * i / 6, grab.y + (to.y - grab.y) * i / 6});
      frame();
    }
    h_.touch(id, "ended", to);
    frame();
    if (unit.selectedUnit)
      ++misfires_;  // not released as a shot: tried again on the next still frames
    else
      ++shots_;
  }

  void tapAt(engine::Point p) {
    const int id = ++touchId_;
    h_.touch(id, "began", p);
    frame();
    h_.touch(id, "ended", p);
    frame();
  }

  BattleHarness& h_;
  Aim aim_;
  long frames_ = 0;
  int shots_ = 0, misfires_ = 0, forwardPresses_ = 0;
  int still_ = 0;
  engine::Point lastAt_;
  int touchId_ = 5000;
};

}  // namespace battletest
