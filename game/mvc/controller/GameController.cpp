/*
 * Turns touches on the battle screen into camera pans and zooms and passes the other input on to
 * the model. screenTouch picks the gesture by the number of fingers and the touch phase, and the
 * gesture methods keep their start point, drag flag and last pinch distance in fields between
 * events. Camera and scene layer are looked up through GameView::instance at each use, so input
 * arriving without a battle view is ignored.
 */
#include "game/mvc/controller/GameController.h"

#include <cmath>

#include "engine/display/DisplayObject.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"
#include "engine/input/TouchEvent.h"
#include "game/control/Camera.h"
#include "game/generic/GameData.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/GameView.h"

namespace quorrin {

namespace {

Camera* camera() {
  auto* view = GameView::instance;
  return view ? view->camera.get() : nullptr;
}

// Left squared because pinches only compare distances, and the order is the same without the root.
double squaredDistance(engine::Point a, engine::Point b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

// model_ is used without a null test throughout, so the model passed in must not be null.
GameController::GameController(std::shared_ptr<GameModel> model) : model_(std::move(model)) {}

void GameController::screenTouch(engine::DisplayObject* view, engine::Event& event) {
  auto* touchEvent = dynamic_cast<engine::TouchEvent*>(&event);
  if (!touchEvent) return;
  const auto& touches = touchEvent->touches();
  if (touches.empty()) return;
  const engine::Touch& first = touches[0];
  engine::DisplayObject* target = first.target();
  if (!target) return;

  if (touches.size() == 1) {
    // Refreshed on each one-finger event, since touchStart and touchDrag accept only touches whose
    // target is named "background".
    targetName_ = target->name();
    const std::string& phase = first.phase();
    if (phase == engine::TouchPhase::BEGAN) {
      touchStart(first.getLocation(view));
    } else if (phase == engine::TouchPhase::MOVED) {
      touchDrag(view, first);
    } else if (phase == engine::TouchPhase::ENDED) {
      touchLift();
    }
    return;
  }

  // From two fingers up only the first two count. The second finger's start is tested first,
  // because pinchDrag needs the distance that pinchStart records.
  const engine::Touch& second = touches[1];
  if (second.phase() == engine::TouchPhase::BEGAN) {
    pinchStart(view, first, second);
  } else if (first.phase() == engine::TouchPhase::MOVED || second.phase() == engine::TouchPhase::MOVED) {
    pinchDrag(view, first, second);
  } else if (first.phase() == engine::TouchPhase::ENDED) {
    touchLift();
  }
}

void GameController::touchStart(engine::Point point) {
  if (targetName_ != "background" || !model_->allowCameraControl) return;
  // A new touch has to pass the drag threshold again before the camera moves.
  dragging_ = false;
  start_ = point;
  hasStart_ = true;
}

// hasStart_ guards against a move whose beginning was not accepted, for instance because camera
// control was off at that moment.
void GameController::touchDrag(engine::DisplayObject* view, const engine::Touch& touch) {
  if (targetName_ != "background" || !model_->allowCameraControl || !hasStart_) return;
  auto point = touch.getLocation(view);
  // Passing the threshold on one axis is enough, and dragging_ then stays set until the next
  // touchStart. Were the x threshold 10, moves to 6 and 9 would do nothing, 12 would start the
  // pan, and going back to 11 would still pan.
  if (std::abs(point.x - start_.x) >= GameData::DRAG_SENSITIVITY_X ||
      std::abs(point.y - start_.y) >= GameData::DRAG_SENSITIVITY_Y) {
    dragging_ = true;
  }
  if (dragging_) {
    if (auto* cam = camera()) cam->pan(touch.getMovement(view));
  }
}

// Only a zoom needs ending; a pan leaves nothing open in the camera.
void GameController::touchLift() {
  auto* cam = camera();
  if (model_->allowCameraControl && cam && cam->zooming) cam->stopZooming();
}

void GameController::pinchStart(engine::DisplayObject*, const engine::Touch& a, const engine::Touch& b) {
  if (!model_->allowCameraControl) return;
  auto* view = GameView::instance;
  if (!view) return;
  pinchDistance_ = squaredDistance(a.getLocation(view->sceneLayer.get()), b.getLocation(view->sceneLayer.get()));
  if (auto* cam = camera()) cam->startZooming();
}

void GameController::pinchDrag(engine::DisplayObject*, const engine::Touch& a, const engine::Touch& b) {
  if (!model_->allowCameraControl) return;
  auto* view = GameView::instance;
  if (!view) return;
  double distance =
      squaredDistance(a.getLocation(view->sceneLayer.get()), b.getLocation(view->sceneLayer.get()));
  // The zoom step has a fixed size; only its sign follows the fingers, compared with the previous
  // event rather than the start of the pinch. Squared distances of 10000, 10404, 10404 and 9801
  // give 0.03 for the growth, 0.03 again for the unchanged value and then -0.03.
  double step = lastPinchStep_;
  if (distance > pinchDistance_) step = 0.03;
  if (distance < pinchDistance_) step = -0.03;
  lastPinchStep_ = step;
  pinchDistance_ = distance;
  if (auto* cam = camera()) cam->zoom(step);
}

void GameController::keyPressed(engine::Event& event) {
  auto* key = dynamic_cast<engine::KeyboardEvent*>(&event);
  if (!key || key->keyCode() != engine::Keyboard::BACK) return;
  // Comes before the loading test, so the back key does not leave the application while the battle
  // is still covered.
  event.preventDefault();
  // Until the fade-in has begun the screen is still covered and nothing of the battle is usable.
  auto* view = GameView::instance;
  if (!view || view->loading >= 0) return;
  model_->backKeyPushed();
}

void GameController::musicBtnClicked() { model_->toggleMusic(); }
void GameController::effectsBtnClicked() { model_->toggleEffects(); }
void GameController::backKeyPushed() { model_->backKeyPushed(); }
void GameController::pauseBtnClicked() { model_->openPause(); }
void GameController::forwardBtnClicked() { model_->forwardBtnClicked(); }
void GameController::upgradeBtnClicked() { model_->openHeroView(); }
void GameController::closePause() { model_->closePause(); }
void GameController::openRestartWindow() { model_->openRestartWindow(); }
void GameController::openLeaveAreaWindow() { model_->openLeaveAreaWindow(); }
void GameController::closeRestartWindow(bool restart) { model_->closeRestartWindow(restart); }
void GameController::closeLeaveAreaWindow(bool gotoMain) { model_->closeLeaveAreaWindow(gotoMain); }
void GameController::closeAreaCompleteWindow(bool gotoMain) { model_->closeAreaCompleteWindow(gotoMain); }
void GameController::closeAbilityPowerWindow() { model_->closeAbilityPowerWindow(); }
void GameController::openBuyView() { model_->openBuyView(); }
// target may be null, its default, and is passed on as it is; the controller does not keep the
// pointer.
void GameController::castAbility(int index, const engine::Point* target) { model_->castAbility(index, target); }
void GameController::closeAbilityCast() { model_->closeAbilityCast(); }
void GameController::hideGameUI() { model_->hideGameUI(); }
void GameController::setBattleGroundStart() { model_->setBattleGroundStart(); }
void GameController::placeFort() { model_->placeFort(); }
void GameController::moveUnitsToNextBattle() { model_->moveUnitsToNextBattle(); }
void GameController::spawnEnemies() { model_->spawnEnemies(); }
void GameController::nextBattle() { model_->nextBattle(); }
void GameController::startBattle() { model_->startBattle(); }
void GameController::checkForSleepingBodies() { model_->checkForSleepingBodies(); }
void GameController::poolBlock(BlockView* block) { model_->poolBlock(block); }
void GameController::poolUnit(UnitView* unit) { model_->poolUnit(unit); }
void GameController::poolProjectile(ProjectileView* projectile) { model_->poolProjectile(projectile); }

}  // namespace quorrin
