#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

class GameController;
class GameModel;

// A battle window hosted by the HUD.
class AbilityPowerView : public Sprite, public IView {
public:
  AbilityPowerView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model);

  bool goBack() override;
  void update(engine::Event&) override {}

private:
  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;
};

}  // namespace quorrin
