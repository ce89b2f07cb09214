#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

class GameController;
class GameModel;

// The battle's heads-up display and the host of the battle windows.
class GameUIView : public Sprite, public IView {
public:
  GameUIView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model);
  ~GameUIView() override;

  void update(engine::Event& event) override;
  bool goBack() override { return false; }
  void disposeView();
  void showLoadingCircle(bool show);

private:
  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;
  engine::ListenerId modelListener_ = 0;
};

}  // namespace quorrin
