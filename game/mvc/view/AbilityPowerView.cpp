#include "game/mvc/view/AbilityPowerView.h"

#include "game/mvc/controller/GameController.h"

namespace quorrin {

AbilityPowerView::AbilityPowerView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {}

bool AbilityPowerView::goBack() {
  controller_->closeAbilityPowerWindow();
  return true;
}

}  // namespace quorrin
