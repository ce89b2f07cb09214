#include "game/mvc/view/AreaCompleteView.h"

#include "game/mvc/controller/GameController.h"

namespace quorrin {

AreaCompleteView::AreaCompleteView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {}

bool AreaCompleteView::goBack() {
  controller_->closeAreaCompleteWindow(true);
  return true;
}

}  // namespace quorrin
