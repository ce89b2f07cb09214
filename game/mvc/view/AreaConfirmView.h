#pragma once

#include <memory>
#include <string>

#include "game/display/Button.h"
#include "game/mvc/view/PopupView.h"

namespace quorrin {

class GameController;
class GameModel;
class PauseView;

// What the restart and leave confirmations share: the window, its texts and its two buttons. Confirm
// stops the pause window and closes with the answer true; cancel (or the back key) closes with false.
class AreaConfirmView : public PopupView {
public:
  static constexpr const char* MESSAGE =
      "Your current progress will be discarded, but you will keep the collected coins.";

  const std::shared_ptr<Button>& confirmButton() const { return confirm_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
  bool answer() const { return answer_; }

protected:
  AreaConfirmView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model,
                  PauseView* pauseView, std::string title, std::string question, std::string confirmArt);

  void draw() override;
  void closed() override;
  // Hands the answer to the model.
  virtual void deliver(bool confirmed) = 0;

  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;

private:
  PauseView* pauseView_;
  std::string title_, question_, confirmArt_;
  std::shared_ptr<Button> confirm_, cancel_;
  bool answer_ = false;
};

}  // namespace quorrin
