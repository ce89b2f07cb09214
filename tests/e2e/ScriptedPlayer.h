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
#include "game/mvc/view/AreaConfirmView.h"
#include "game/mvc/view/AttributeUpgradeView.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/PauseView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/AimGesture.h"
#include "tests/e2e/BattleHarness.h"

namespace battletest {

class ScriptedPlayer {
public:
  // AtEnemy: every shot at a living enemy. Away: the weakest valid pull, dropping the ball just ahead.
  // Correcting: at a living enemy as AtEnemy, but after a shot that left its enemy unhurt the next one
  // at it is aimed off by most of the miss (and, after a few, over a steeper arc), as a player corrects.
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

  // Leaves the battle as a player does: the back key, the pause window's stop, then yes. Answers
  // whether the menu came back.
  bool leaveThroughPause() {
    using quorrin::PauseView;
    h_.backKey();
    auto pause = [] {
      auto* view = BattleHarness::view();
      return view && view->ui ? dynamic_cast<PauseView*>(view->ui->view()) : nullptr;
    };
    if (!waitUntil([&] { return pause() != nullptr; }, 60)) return false;
    idle(30);
    tap(*pause()->stopButton(), 30);
    auto* confirm = dynamic_cast<quorrin::AreaConfirmView*>(pause()->view());
    if (!confirm) return false;
    tap(*confirm->confirmButton());
    return waitUntil([] { return quorrin::Game::currentState == quorrin::Game::MAIN_STATE; }, 600);
  }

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

  // The attribute (HeroView order) a player raises next: armor up to ARMOR_FIRST (it keeps the hero
  // standing), then the lowest, strength and armor first on a tie.
  static constexpr std::int32_t ARMOR_FIRST = 9;
  static int weakestAttribute() {
    const auto& hero = quorrin::GameData::hero;
    if (hero.armor < ARMOR_FIRST) return 1;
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
    for (int i = 0; i < n; ++i) {
      h_.frames(1);
      watchShot();
    }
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
    return m->showUpgradeBtn && quorrin::GameData::hero.points > 0 && upgrade &&
           BattleHarness::shown(*upgrade) && upgrade->touchable() && upgrade->enabled();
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
    waitUntil(
        [&ui] { return ui.viewKind() != GameUIView::Window::Hero && !BattleHarness::model()->gamePaused(); },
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
    AimGesture drag(h_, ++touchId_, unit, [this](int n) { frame(n); });
    drag.press();
    // The aim pose follows the ready animation.
    drag.waitForAimPose(unit, 120);
    quorrin::AimView* aim = unit.aimView();
    if (!aim) {
      drag.release();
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
      engine::Point aimAt{target->x(), target->y()};
      double limit = PI / 4;
      AimedAt* record = nullptr;
      if (aim_ == Aim::Correcting) {
        // Aimed off by what the last miss at this enemy was off; every other shot after a few misses
        // takes a steeper arc, over a wall.
        record = &aimedAt(*target);
        aimAt = {aimAt.x + record->offset.x, aimAt.y + record->offset.y};
        if (record->misses >= 3 && record->misses % 2 == 1) limit = 1.25;
      }
      Trajectory solver(quorrin::GameModel::gravity.y);
      solver.calculateVelocityAndAngle({unit.x() / 30, (unit.y() - 40) / 30}, {aimAt.x / 30, aimAt.y / 30},
                                       50, limit);
      angle = solver.getAngle();
      length = std::min(solver.getVelocity() / 50, 1.0) * maxDistance;
      tracked_ = record ? target : nullptr;
    }
    drag.dragTo(AimGesture::pullFor(*aim, angle, length), 6);
    drag.release();
    if (unit.selectedUnit) {
      ++misfires_;  // not released as a shot: tried again on the next still frames
      tracked_ = nullptr;
    } else {
      ++shots_;
      trackShot();
    }
  }

  // The shot just released, watched in flight for where it passed closest to its target.
  void trackShot() {
    auto* m = BattleHarness::model();
    shot_ = nullptr;
    if (!tracked_ || m->projectiles.empty() || m->projectiles.back()->inPool) return;
    shot_ = m->projectiles.back();
    shotHealth_ = tracked_->model()->health;
    closest_ = 1e18;
    shotFrames_ = 0;
  }

  void watchShot() {
    if (!shot_) return;
    auto* m = BattleHarness::model();
    if (!m || m != aimModel_) {  // the battle is gone, and its views with it
      shot_ = nullptr;
      tracked_ = nullptr;
      return;
    }
    const bool flying = !shot_->inPool && ++shotFrames_ < 600;
    if (flying) {
      const double dx = shot_->x() - tracked_->x(), dy = shot_->y() - tracked_->y();
      if (dx * dx + dy * dy < closest_) {
        closest_ = dx * dx + dy * dy;
        closestAt_ = {dx, dy};
      }
      return;
    }
    if (m->totalBattlesWon == aimBattle_) {
      AimedAt& record = aimedAt(*tracked_, false);
      if (tracked_->alive() && tracked_->model()->health == shotHealth_ && closest_ < 1e18) {
        // Missed: aim the next one off by most of the miss, within reason.
        ++record.misses;
        record.offset.x = std::clamp(record.offset.x - 0.8 * closestAt_.x, -600.0, 600.0);
        record.offset.y = std::clamp(record.offset.y - 0.8 * closestAt_.y, -400.0, 400.0);
      } else {
        record.misses = 0;
      }
    }
    shot_ = nullptr;
    tracked_ = nullptr;
  }

  // What the aim has learnt of this enemy in this battle (forgotten with every new battle).
  struct AimedAt {
    const UnitView* unit;
    engine::Point offset;
    int misses;
  };
  AimedAt& aimedAt(const UnitView& target, bool newShot = true) {
    auto* m = BattleHarness::model();
    if (newShot && (m != aimModel_ || m->totalBattlesWon != aimBattle_)) {
      aimModel_ = m;
      aimBattle_ = m->totalBattlesWon;
      aims_.clear();
    }
    for (auto& a : aims_)
      if (a.unit == &target) return a;
    aims_.push_back({&target, {}, 0});
    return aims_.back();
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
  std::vector<AimedAt> aims_;
  UnitView* tracked_ = nullptr;
  const quorrin::ProjectileView* shot_ = nullptr;
  std::int32_t shotHealth_ = 0;
  double closest_ = 0;
  engine::Point closestAt_;
  int shotFrames_ = 0;
  const quorrin::GameModel* aimModel_ = nullptr;
  int aimBattle_ = -1;
  int still_ = 0;
  engine::Point lastAt_;
  int touchId_ = 5000;
};

}  // namespace battletest
