#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/geom/Geom.h"
#include "game/interfaces/IController.h"

namespace engine {
class DisplayObject;
class Touch;
}

namespace quorrin {

class BlockView;
class GameModel;
class ProjectileView;
class UnitView;

// The battle's controller: camera pans after the drag thresholds and two-finger zoom on the battle
// screen, the back key, and the calls of the battle view, the HUD and the windows, passed on to the
// model unchanged.
class GameController : public IController {
public:
  explicit GameController(std::shared_ptr<GameModel> model);

  // Every touch heard on the battle view's layers; `view` is the battle view.
  void screenTouch(engine::DisplayObject* view, engine::Event& event);
  void keyPressed(engine::Event& event);

  void musicBtnClicked();
  void effectsBtnClicked();
  void backKeyPushed();
  void pauseBtnClicked();
  void forwardBtnClicked();
  void upgradeBtnClicked();
  void closePause();
  void openRestartWindow();
  void openLeaveAreaWindow();
  void closeRestartWindow(bool restart);
  void closeLeaveAreaWindow(bool gotoMain);
  void closeAreaCompleteWindow(bool gotoMain);
  void closeAbilityPowerWindow();
  void openBuyView();
  void castAbility(int index, const engine::Point* target = nullptr);
  void closeAbilityCast();
  void hideGameUI();
  void setBattleGroundStart();
  void placeFort();
  void moveUnitsToNextBattle();
  void spawnEnemies();
  void nextBattle();
  void startBattle();
  void checkForSleepingBodies();
  void poolBlock(BlockView* block);
  void poolUnit(UnitView* unit);
  void poolProjectile(ProjectileView* projectile);

  void dispose() override {}

  const std::shared_ptr<GameModel>& model() const { return model_; }

private:
  void touchStart(engine::Point point);
  void touchDrag(engine::DisplayObject* view, const engine::Touch& touch);
  void touchLift();
  void pinchStart(engine::DisplayObject* view, const engine::Touch& a, const engine::Touch& b);
  void pinchDrag(engine::DisplayObject* view, const engine::Touch& a, const engine::Touch& b);

  std::shared_ptr<GameModel> model_;
  std::string targetName_;
  bool hasStart_ = false;
  engine::Point start_;
  bool dragging_ = false;
  double pinchDistance_ = 0;
  double lastPinchStep_ = 0;
};

}  // namespace quorrin
