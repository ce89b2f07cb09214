#include "game/mvc/view/AbilityCastView.h"

#include "game/mvc/controller/GameController.h"

namespace quorrin {

AbilityCastView::AbilityCastView(int abilityIndex, std::shared_ptr<GameController> controller,
                                 std::shared_ptr<GameModel> model)
    : abilityIndex_(abilityIndex), controller_(std::move(controller)), model_(std::move(model)) {}

bool AbilityCastView::goBack() {
  controller_->closeAbilityCast();
  return true;
}

}  // namespace quorrin
