#include "game/mvc/BattleState.h"

#include <memory>

#include "game/generic/ShapeData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/GameView.h"

namespace quorrin {

void registerBattleState() {
  Game::buildGameState = [] {
    auto model = std::make_shared<GameModel>();
    auto controller = std::make_shared<GameController>(model);
    auto view = std::make_shared<GameView>(controller, model);
    return StateTriple{model, controller, view};
  };
  Assets::shapeDataHook = [] { ShapeData shapes; };
}

}  // namespace quorrin
