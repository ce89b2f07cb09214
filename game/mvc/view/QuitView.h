#pragma once

#include <memory>

#include "game/display/Button.h"
#include "game/mvc/controller/MainController.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/PopupView.h"

namespace quorrin {

// "QUIT GAME": Quit ends the application, Cancel (or the back key, without a sound) closes the window.
class QuitView : public PopupView {
public:
  QuitView(std::shared_ptr<MainController> controller, std::shared_ptr<MainModel> model);

  const std::shared_ptr<Button>& quitButton() const { return quit_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

protected:
  void draw() override;
  void closed() override;

private:
  std::shared_ptr<MainController> controller_;
  std::shared_ptr<MainModel> model_;
  std::shared_ptr<Button> quit_, cancel_;
};

}  // namespace quorrin
