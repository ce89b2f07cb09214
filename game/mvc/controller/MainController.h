#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "game/interfaces/IController.h"
#include "game/mvc/model/MainModel.h"

namespace quorrin {

// The menu state's controller: it only forwards to the model.
class MainController : public IController {
public:
  explicit MainController(std::shared_ptr<MainModel> model);

  // The back key: its default action (leaving the application) is prevented and the model told;
  // other keys are ignored.
  void keyPressed(engine::Event& event);
  void playBtnClicked();
  void musicBtnClicked();
  void effectsBtnClicked();
  void changeView(int view);
  void openQuitWindow();
  void closeQuitWindow();
  void quitGame();
  void dispose() override {}

private:
  std::shared_ptr<MainModel> model_;
};

}  // namespace quorrin
