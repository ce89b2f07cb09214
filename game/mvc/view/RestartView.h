#pragma once

#include <memory>

#include "game/mvc/view/AreaConfirmView.h"

namespace quorrin {

// "RESTART AREA": confirming saves the record and restarts; cancelling returns to the pause window.
class RestartView : public AreaConfirmView {
public:
  RestartView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model,
              PauseView* pauseView);

protected:
  void deliver(bool confirmed) override;
};

}  // namespace quorrin
