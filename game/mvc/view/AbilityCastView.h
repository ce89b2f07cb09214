#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

class GameController;
class GameModel;

// The cast of one ability: at once for rage and the explosive shot, with a target for the barrages.
class AbilityCastView : public Sprite, public IView {
public:
  AbilityCastView(int abilityIndex, std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model);

  bool goBack() override;
  void update(engine::Event&) override {}

private:
  int abilityIndex_;
  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;
};

}  // namespace quorrin
