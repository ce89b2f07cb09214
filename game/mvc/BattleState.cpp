/*
 * Connects the battle to the rest of the game through hooks, so Game can build it without knowing
 * its classes, and clears the static state a battle leaves behind. Registering only stores the
 * functions; objects appear when Game switches to the battle state.
 */
#include "game/mvc/BattleState.h"

#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "game/control/Camera.h"
#include "game/generic/BoneFactory.h"
#include "game/generic/Pool.h"
#include "game/generic/ShapeData.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/AreaCompleteView.h"
#include "game/mvc/view/BattleShop.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/GameView.h"

namespace quorrin {

void registerBattleState() {
  Game::buildGameState = [] {
    // The order follows the constructors: the controller needs the model, and the view needs both.
    // All three share the one model.
    auto model = std::make_shared<GameModel>();
    auto controller = std::make_shared<GameController>(model);
    auto view = std::make_shared<GameView>(controller, model);
    return StateTriple{model, controller, view};
  };
  // The temporary exists for what its constructor does; ShapeData::reset() below is the
  // counterpart.
  Assets::shapeDataHook = [] { ShapeData shapes; };
}

// Leaves Game::buildGameState in place, so a battle can still be built after this call alone.
void resetBattleStatics() {
  BoneFactory::dispose();
  GameModel::world.reset();
  // The zoom scales can change during play, so they are copied back from their unchanging
  // originals.
  Camera::ZOOM_IN_SCALE = Camera::ZOOM_IN_SCALE_ORIGINAL;
  Camera::ZOOM_OUT_SCALE = Camera::ZOOM_OUT_SCALE_ORIGINAL;
  Camera::setShakeSource(nullptr);
  ShapeData::reset();
  AreaCompleteView::documentsFolder.clear();
  BuyView::hideBattleLoadingCircle = nullptr;
  BuyView::closeOverBattle = nullptr;
  BattleShop::loadingCircle = nullptr;
  GameView::partDone = nullptr;
}

}  // namespace quorrin
