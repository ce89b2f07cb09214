/*
 * Keeps an amount, its price and the buttons in step: an arrow press goes through step to
 * evaluate, which works out the price and lets showOffer choose the button, and accept passes both
 * numbers to the model. The shop takes a longer path, since get-coins only asks the controller and
 * the window opens or closes the shop when a model update carries the matching buyViewState. The
 * listeners end when closing starts, and again in the destructor.
 */
#include "game/mvc/view/AbilityPowerView.h"

#include <algorithm>

#include "game/Quorrin.h"
#include "game/display/Alignment.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

AbilityPowerView::AbilityPowerView(std::shared_ptr<GameController> controller,
                                   std::shared_ptr<GameModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {}

AbilityPowerView::~AbilityPowerView() { stopListening(); }

void AbilityPowerView::draw() {
  auto art = content()->addChild(MenuArt::image("AbilityPowerWindow"));
  art->setTouchable(false);
  const double w = art->width(), h = art->height();

  info_ = drawOffer(w, h, "GET ABILITY POWER", "Spend coins to get ability power.", "PowerBarIcon",
                    {10, 15, 30, 10, 15}, QUESTION);
  infoX_ = w * 0.5;
  infoY_ = h * 0.6;
  // Here get-coins stands centred on accept.
  getCoins_->align("center", "center");
  // Position minus pivot is accept's left edge, so half the width more is its centre: x 100, pivot
  // 0 and width 80 give 140.
  getCoins_->place(accept_->x() - accept_->pivotX() + accept_->width() / 2,
                   accept_->y() - accept_->pivotY() + accept_->height() / 2);

  // The shop opened inside this window stands above the content, unscaled.
  overlay_ = addChild(std::make_shared<Sprite>());

  amountRow_.listen(
      *this, [this] { return answersInput() && !shop_.view(); }, [this](int direction) { step(direction); });
  // No balance check here: it relies on the last evaluate having put get-coins in accept's place
  // when the coins fall short.
  onTriggered(accept_, [this] {
    MSFX::play(Effects::buttonClick);
    model_->addPower(powerAmount);
    model_->removeCoins(coinsAmount);
    close();
  });
  onTriggered(getCoins_, [this] {
    MSFX::play(Effects::buttonClick);
    controller_->openBuyView();
  });
  onTriggered(cancel_, [this] {
    MSFX::play(Effects::buttonClick);
    close();
  });
  model_->addEventListener(
      Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
}

void AbilityPowerView::step(int direction) {
  // The ends hold instead of wrapping: a step up from 999 stays 999, a step down from 0 stays 0.
  powerAmount = std::clamp(powerAmount + direction, 0, MAX_POWER);
  evaluate();
}

void AbilityPowerView::evaluate() {
  coinsAmount = powerAmount * GameData::ABILITY_POWER_COST;
  amountRow_.show(powerAmount, coinsAmount);
  showOffer(powerAmount, GameData::coins >= coinsAmount, *accept_, *getCoins_, *info_, QUESTION, NOT_ENOUGH);
  if (powerAmount == 0) return;
  // The text may have switched between question and shortage, so it is aligned and placed anew on
  // the point draw stored.
  info_->align("center", "top", "vertical");
  info_->place(infoX_, infoY_);
}

void AbilityPowerView::update(engine::Event&) {
  using ModelUpdateProtocol::takeWindowState;
  if (model_->buyViewState == WindowState::OPEN) {
    takeWindowState(model_->buyViewState);
    openShop();
  } else if (model_->buyViewState == WindowState::CLOSE) {
    takeWindowState(model_->buyViewState);
    closeShop();
  }
}

void AbilityPowerView::openShop() {
  if (shop_.view() || isClosing()) return;
  // Ends a held arrow before the content stops taking touches, as the finger may still be down.
  amountRow_.stepper.release();
  content()->setTouchable(false);
  shop_.open(*overlay_);
}

void AbilityPowerView::closeShop() {
  if (!shop_.close()) return;
  // Coins may have been gained in the shop, so the same amount can now be affordable and accept
  // can return.
  evaluate();
  if (!isClosing()) content()->setTouchable(true);
}

bool AbilityPowerView::goBack() {
  // Back goes to the open shop first; the window itself answers only without one.
  if (shop_.view()) return shop_.view()->goBack();
  return OfferView::goBack();
}

void AbilityPowerView::stopListening() {
  amountRow_.stopListening(*this);
  // The model is shared and can outlive this window, while its listener captures this.
  if (model_) model_->removeEventListenersOf(this);
}

void AbilityPowerView::closingStarted() { stopListening(); }

void AbilityPowerView::closed() { controller_->closeAbilityPowerWindow(); }

}  // namespace quorrin
