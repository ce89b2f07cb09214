#pragma once

#include <memory>

#include "game/mvc/view/AreaConfirmView.h"

namespace quorrin {

// "LEAVE AREA": confirming saves the record and leaves; cancelling returns to the pause window.
class LeaveAreaView : public AreaConfirmView {
public:
  LeaveAreaView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model,
                PauseView* pauseView);

protected:
  void deliver(bool confirmed) override;
};

}  // namespace quorrin
