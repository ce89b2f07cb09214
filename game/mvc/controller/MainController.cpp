/*
 * Passes the menu's buttons and the back key to the shared model and keeps no state of its own.
 * Touching a button therefore has no effect here beyond the model call.
 */
#include "game/mvc/controller/MainController.h"

#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"

namespace quorrin {

// The model is called without a null test, so it must not be null.
MainController::MainController(std::shared_ptr<MainModel> model) : model_(std::move(model)) {}

void MainController::keyPressed(engine::Event& event) {
  auto* key = dynamic_cast<engine::KeyboardEvent*>(&event);
  if (!key || key->keyCode() != engine::Keyboard::BACK) return;
  event.preventDefault();
  model_->backKeyPushed();
}

void MainController::playBtnClicked() { model_->changeFromStartToMain(); }
void MainController::musicBtnClicked() { model_->toggleMusic(); }
void MainController::effectsBtnClicked() { model_->toggleEffects(); }
void MainController::changeView(int view) { model_->changeView(view); }
void MainController::openQuitWindow() { model_->openQuitWindow(); }
void MainController::closeQuitWindow() { model_->closeQuitWindow(); }
void MainController::quitGame() { model_->quitGame(); }

}  // namespace quorrin
