/*
 * Gives AreaConfirmView the title, question and button text for leaving an area, and passes the
 * answer, yes or no, on to the controller.
 */
#include "game/mvc/view/LeaveAreaView.h"

#include "game/mvc/controller/GameController.h"

namespace quorrin {

LeaveAreaView::LeaveAreaView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model,
                             PauseView* pauseView)
    : AreaConfirmView(std::move(controller), std::move(model), pauseView, "LEAVE AREA",
                      "Are you sure you want to leave?", "Leave") {}

void LeaveAreaView::deliver(bool confirmed) { controller_->closeLeaveAreaWindow(confirmed); }

}  // namespace quorrin
