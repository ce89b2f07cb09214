#include "game/mvc/view/GameUIView.h"

#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/GameModel.h"

namespace quorrin {

GameUIView::GameUIView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {
  modelListener_ = model_->addEventListener(Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
}

GameUIView::~GameUIView() { disposeView(); }

void GameUIView::update(engine::Event&) {
  using ModelUpdateProtocol::takeFlag;
  using ModelUpdateProtocol::takeWindowState;
  takeFlag(model_->goBack);
  takeFlag(model_->updateCooldown);
  takeFlag(model_->enableCooldown);
  takeFlag(model_->hideUI);
  takeFlag(model_->showLevelUp);
  takeFlag(model_->upgradeBtnGlow);
  for (auto* state : {&model_->pauseState, &model_->abilityPowerState, &model_->abilityCastState,
                      &model_->areaCompleteState, &model_->heroViewState}) {
    takeWindowState(*state);
  }
}

void GameUIView::disposeView() {
  if (modelListener_ && model_) model_->removeEventListener(Model::UPDATE, modelListener_);
  modelListener_ = 0;
}

void GameUIView::showLoadingCircle(bool) {}

}  // namespace quorrin
