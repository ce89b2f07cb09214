#include "game/mvc/view/BattleShop.h"

#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/GameView.h"

namespace quorrin {

std::function<void(bool)> BattleShop::loadingCircle;

BattleShop::~BattleShop() {
  if (loadingShown_) showLoadingCircle(false);
}

void BattleShop::showLoadingCircle(bool show) {
  if (loadingCircle)
    loadingCircle(show);
  else if (GameView::instance)
    GameView::instance->showLoadingCircle(show);
}

bool BattleShop::open(Sprite& layer) {
  if (shop_) return false;
  // The circle shows first: a shop whose group is already at hand draws (and hides it) as it is added.
  loadingShown_ = true;
  showLoadingCircle(true);
  BuyView::hideBattleLoadingCircle = [] { showLoadingCircle(false); };
  BuyView::closeOverBattle = [] {
    if (GameModel::instance) GameModel::instance->closeBuyView();
  };
  shop_ = std::make_shared<BuyView>();
  layer.addChild(shop_);
  return true;
}

bool BattleShop::close() {
  if (!shop_) return false;
  auto shop = std::move(shop_);
  shop_.reset();
  shop->removeFromParent();
  // Hidden whether or not the shop ever drew.
  loadingShown_ = false;
  showLoadingCircle(false);
  return true;
}

}  // namespace quorrin
