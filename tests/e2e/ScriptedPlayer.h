#pragma once

// A scripted player: plays the battle through injected touches only, on the manual clock. In each
// of its turns it waits for the selected unit to stand still on screen, aims it with the ballistic
// solver at a living enemy and drags back from the unit's orb; it waits out the enemy turns and
// presses the forward button whenever it shows. Asked to, it also casts a learnt ability from the HUD
// before a shot and spends the hero's attribute points over the battle after a level-up.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "game/generic/GameData.h"
#include "game/generic/Trajectory.h"
#include "game/mvc/controller/UnitController.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AbilityCastView.h"
#include "game/mvc/view/AimView.h"
#include "game/mvc/view/AttributeUpgradeView.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"

namespace battletest {

class ScriptedPlayer {
public:
  // AtEnemy: every shot at a living enemy. Away: the weakest valid pull, dropping the ball just ahead.
  // Correcting: at a living enemy as AtEnemy, but an enemy that a shot left unhurt is aimed at anew
  // with a steeper arc or a tilt, as a player corrects after a miss.
  enum class Aim { AtEnemy, Away, Correcting };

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

  // The aim of the shots to come: a run may mean to lose one attempt and win the next.
  void setAim(Aim aim) { aim_ = aim; }
  Aim aim() const { return aim_; }
  // Before a shot, cast a learnt ability whose HUD button takes a touch (the dearest first); a barrage
  // is placed on a living enemy. At most one try per shot.
  void castAbilities(bool on) { castAbilities_ = on; }
  // After a level-up, open the hero screen over the battle from the upgrade button and spend every
  // point, on the lowest attribute first.
  void spendPointsInBattle(bool on) { spendPoints_ = on; }
  int casts() const { return casts_; }
  int pointsSpent() const { return pointsSpent_; }

  // The attribute (HeroView order) a player raises next: the lowest, strength and armor first on a tie.
  static int weakestAttribute() {
    const auto& hero = quorrin::GameData::hero;
    const std::int32_t values[] = {hero.strength, hero.armor, hero.intellect, hero.tactics};
    int best = 0;
    for (int i : {1, 3, 2})
      if (values[i] < values[best]) best = i;
    return best;
  }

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
    if (spendPoints_ && upgradeOffered()) {
      spendPointsOverBattle();
      return;
    }
    if (castAbilities_ && castTriedAt_ != shots_) {
      castTriedAt_ = shots_;
      if (castAbility()) return;
    }
    fire(*shooter);
  }

  static bool upgradeOffered() {
    auto* m = BattleHarness::model();
    const auto& upgrade = BattleHarness::view()->ui->upgradeButton();
    return m->showUpgradeBtn && quorrin::GameData::hero.points > 0 && upgrade && BattleHarness::shown(*upgrade) &&
           upgrade->touchable() && upgrade->enabled();
  }

  // The upgrade button, the hero screen over the paused battle, one window per point, and back.
  void spendPointsOverBattle() {
    using quorrin::GameUIView;
    auto& ui = *BattleHarness::view()->ui;
    tapAt(BattleHarness::centreOf(*ui.upgradeButton()));
    auto heroScreen = [&ui]() -> quorrin::HeroView* {
      auto* hero = dynamic_cast<quorrin::HeroView*>(ui.view());
      return hero && hero->drawn() && hero->alpha() == 1.0 ? hero : nullptr;
    };
    if (!waitUntil([&] { return heroScreen() != nullptr; }, 600)) return;
    quorrin::HeroView* hero = heroScreen();
    for (int guard = 0; quorrin::GameData::hero.points > 0 && guard < 50; ++guard) {
      tap(*hero->plusButton(weakestAttribute()), 20);
      auto window = hero->window();
      if (!window) break;
      if (window->buyForm()) {
        tap(*window->cancelButton(), 20);
        break;
      }
      const std::int32_t before = quorrin::GameData::hero.points;
      tap(*window->acceptButton());
      waitUntil([hero] { return hero->window() == nullptr; }, 120);
      if (quorrin::GameData::hero.points == before - 1) ++pointsSpent_;
    }
    tap(*hero->backButton());
    waitUntil([&ui] { return ui.viewKind() != GameUIView::Window::Hero && !BattleHarness::model()->gamePaused(); },
              300);
  }

  // One ability from the HUD, if any button takes a touch; true when one was cast.
  bool castAbility() {
    using quorrin::GameUIView;
    auto* v = BattleHarness::view();
    auto& ui = *v->ui;
    if (!BattleHarness::model()->enableAbilities) return false;
    const auto& buttons = ui.abilityButtons();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
      const auto& button = *it;
      if (!button || !BattleHarness::shown(*button) || !button->touchable() || !button->enabled()) continue;
      const auto index = static_cast<std::size_t>(std::stoi(button->name()));
      if (index >= quorrin::GameData::heroAbilities.size()) continue;
      const std::int32_t power = quorrin::GameData::abilityPower;
      tapAt(BattleHarness::centreOf(*button));
      auto* cast = dynamic_cast<quorrin::AbilityCastView*>(ui.view());
      if (cast && cast->needsTarget()) {
        // Placed once the window has faded in, on a living enemy as the screen shows it.
        waitUntil([cast] { return cast->contentLayer() && cast->contentLayer()->alpha() == 1.0; }, 60);
        auto living = livingEnemies();
        if (living.empty()) {
          tap(*cast->cancelButton());
        } else {
          UnitView* target = living[static_cast<std::size_t>(casts_) % living.size()];
          tapAt(v->mainLayer->localToGlobal({target->x(), target->y()}));
          idle(2);
          tap(*cast->acceptButton());
        }
      }
      waitUntil([&ui] { return ui.viewKind() != GameUIView::Window::AbilityCast; }, 120);
      if (quorrin::GameData::abilityPower < power || BattleHarness::model()->usingAbility) {
        ++casts_;
        return true;
      }
      return false;
    }
    return false;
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
    if (aim_ == Aim::AtEnemy || aim_ == Aim::Correcting) {
      // Round the living enemies, so that one behind a wall does not take every shot.
      auto living = livingEnemies();
      std::sort(living.begin(), living.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
      UnitView* target = living[static_cast<std::size_t>(shots_) % living.size()];
      // After misses: a steeper arc over the wall, then small tilts either way.
      static constexpr struct {
        double limit, tilt;
      } corrections[] = {{PI / 4, 0}, {1.25, 0}, {PI / 4, -0.06}, {1.25, 0.06}, {PI / 4, 0.06}, {1.25, -0.06}};
      const auto& correction = corrections[aim_ == Aim::Correcting ? missesAt(*target) % 6 : 0];
      Trajectory solver(quorrin::GameModel::gravity.y);
      solver.calculateVelocityAndAngle({unit.x() / 30, (unit.y() - 40) / 30},
                                       {target->x() / 30, target->y() / 30}, 50, correction.limit);
      angle = solver.getAngle() + correction.tilt;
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

  // How many shots at this enemy in a row found it as hurt as the shot before (the count goes back to
  // 0 when its health has changed, and with every new battle).
  int missesAt(const UnitView& target) {
    auto* m = BattleHarness::model();
    if (m != aimModel_ || m->totalBattlesWon != aimBattle_) {
      aimModel_ = m;
      aimBattle_ = m->totalBattlesWon;
      aims_.clear();
    }
    const std::int32_t health = target.model()->health;
    for (auto& a : aims_)
      if (a.unit == &target) {
        a.misses = a.health == health ? a.misses + 1 : 0;
        a.health = health;
        return a.misses;
      }
    aims_.push_back({&target, health, 0});
    return 0;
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
  bool castAbilities_ = false, spendPoints_ = false;
  int casts_ = 0, pointsSpent_ = 0, castTriedAt_ = -1;
  struct AimedAt {
    const UnitView* unit;
    std::int32_t health;
    int misses;
  };
  std::vector<AimedAt> aims_;
  const quorrin::GameModel* aimModel_ = nullptr;
  int aimBattle_ = -1;
  int still_ = 0;
  engine::Point lastAt_;
  int touchId_ = 5000;
};

}  // namespace battletest
