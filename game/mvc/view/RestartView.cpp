/*
 * Gives the shared confirmation window its restart title and question, and passes the player's
 * answer, yes or no, on to the controller.
 */
#include "game/mvc/view/RestartView.h"

#include "game/mvc/controller/GameController.h"

namespace quorrin {

RestartView::RestartView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model,
                         PauseView* pauseView)
    : AreaConfirmView(std::move(controller), std::move(model), pauseView, "RESTART AREA",
                      "Are you sure you want to restart?", "Restart2") {}

void RestartView::deliver(bool confirmed) { controller_->closeRestartWindow(confirmed); }

}  // namespace quorrin
