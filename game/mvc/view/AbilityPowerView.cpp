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
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

namespace {
constexpr double TEXT_SIZE = 18;
constexpr double NUMBER_SIZE = 26;
constexpr double NUMBER_MARGIN = 6;  // kept free on each side of a number inside its frame, times sx

void showBattleLoadingCircle(bool show) {
  if (AbilityPowerView::loadingCircle)
    AbilityPowerView::loadingCircle(show);
  else if (GameView::instance)
    GameView::instance->showLoadingCircle(show);
}
}  // namespace

std::function<void(bool)> AbilityPowerView::loadingCircle;

AbilityPowerView::AbilityPowerView(std::shared_ptr<GameController> controller,
                                   std::shared_ptr<GameModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {}

AbilityPowerView::~AbilityPowerView() {
  stopListening();
  if (loadingShown_) showBattleLoadingCircle(false);
}

void AbilityPowerView::draw() {
  const double sx = Quorrin::scaleFactor.x, sy = Quorrin::scaleFactor.y;
  auto art = content()->addChild(MenuArt::image("AbilityPowerWindow"));
  art->setTouchable(false);
  const double w = art->width(), h = art->height();

  auto title = content()->addChild(MenuArt::label("GET ABILITY POWER", TextField::BITMAP_TITLE_FONT));
  title->align("center", "top");
  title->place(w * 0.5, h * 0.05);
  auto line = content()->addChild(MenuArt::box("Spend coins to get ability power.",
                                               TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE,
                                               Numbers::toInt32(w * 0.8), "center", "top"));
  line->place(w * 0.5, h * 0.17);

  // The amount row, every piece on the middle height of the power icon.
  auto row = content()->addChild(std::make_shared<Sprite>());
  double x = 0;
  auto put = [&](const std::shared_ptr<engine::DisplayObject>& piece, double gapAfter) {
    row->addChild(piece);
    alignPivot(*piece, "left", "center");
    piece->setPosition(Numbers::roundHalfUp(x), 0);
    x += piece->width() + gapAfter;
  };
  auto number = [&](const std::shared_ptr<engine::DisplayObject>& frame) {
    auto text = row->addChild(MenuArt::label("0", TextField::BITMAP_NUMBER_FONT_RESIZED, NUMBER_SIZE));
    text->setTouchable(false);
    text->align();
    text->place(frame->x() + frame->width() / 2, 0);
    numberRoom_ = frame->width() - 2 * NUMBER_MARGIN * sx;
    return text;
  };
  put(MenuArt::image("PowerBarIcon"), 10 * sx);
  auto amountFrame = MenuArt::image("AmountDisplay");
  put(amountFrame, 15 * sx);
  amountText_ = number(amountFrame);
  auto arrows = std::make_shared<Sprite>();
  up_ = arrows->addChild(MenuArt::button("UpArrow"));
  down_ = arrows->addChild(MenuArt::button("DownArrow"));
  down_->setPosition(Numbers::roundHalfUp((up_->width() - down_->width()) / 2),
                     Numbers::roundHalfUp(up_->height() + 15 * sy));
  put(arrows, 30 * sx);
  put(MenuArt::image("CoinPower"), 10 * sx);
  auto costFrame = MenuArt::image("AmountDisplay");
  put(costFrame, 0);
  costText_ = number(costFrame);
  row->align();
  row->place(w * 0.5, h * 0.43);

  info_ = content()->addChild(MenuArt::box(QUESTION, TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE,
                                           Numbers::toInt32(w * 0.8), "center", "top"));
  infoX_ = w * 0.5;
  infoY_ = h * 0.6;
  info_->place(infoX_, infoY_);
  info_->setVisible(false);
  info_->setTouchable(false);

  accept_ = content()->addChild(MenuArt::button("Accept"));
  accept_->align("left", "bottom");
  accept_->place(w * 0.12, h * 0.92);
  accept_->setAlpha(0.5);
  accept_->setTouchable(false);
  getCoins_ = content()->addChild(MenuArt::button("GetCoins"));
  getCoins_->align("center", "center");
  getCoins_->place(accept_->x() - accept_->pivotX() + accept_->width() / 2,
                   accept_->y() - accept_->pivotY() + accept_->height() / 2);
  getCoins_->setVisible(false);
  cancel_ = content()->addChild(MenuArt::button("Cancel"));
  cancel_->align("right", "bottom");
  cancel_->place(w * 0.88, h * 0.92);

  // The shop opened inside this window stands above the content, unscaled.
  overlay_ = addChild(std::make_shared<Sprite>());

  for (const auto& [arrow, up] : {std::pair{up_, true}, std::pair{down_, false}}) {
    arrow->addEventListener(
        engine::EventType::BUTTON_DOWN,
        [this, up = up](engine::Event&) {
          if (!answersInput() || shop_) return;
          MSFX::play(Effects::buttonClick);
          step(stepper_.press(up));
        },
        this);
    arrow->addEventListener(
        engine::EventType::BUTTON_UP, [this](engine::Event&) { stepper_.release(); }, this);
  }
  addEventListener(
      engine::EventType::ENTER_FRAME,
      [this](engine::Event&) {
        if (int direction = stepper_.frame()) step(direction);
      },
      this);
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
  powerAmount = std::clamp(powerAmount + direction, 0, MAX_POWER);
  evaluate();
}

void AbilityPowerView::evaluate() {
  coinsAmount = powerAmount * GameData::ABILITY_POWER_COST;
  showNumber(*amountText_, std::to_string(powerAmount));
  showNumber(*costText_, Utilities::applyCommas(coinsAmount));
  if (powerAmount == 0) {
    info_->setVisible(false);
    accept_->setVisible(true);
    accept_->setAlpha(0.5);
    accept_->setTouchable(false);
    getCoins_->setVisible(false);
    return;
  }
  const bool enough = GameData::coins >= coinsAmount;
  info_->setText(enough ? QUESTION : NOT_ENOUGH);
  info_->align("center", "top", "vertical");
  info_->place(infoX_, infoY_);
  info_->setVisible(true);
  accept_->setVisible(enough);
  accept_->setAlpha(1);
  accept_->setTouchable(enough);
  getCoins_->setVisible(!enough);
}

// A long price ("19,980") is set smaller rather than run over its frame.
void AbilityPowerView::showNumber(TextField& field, const std::string& text) {
  const double cx = field.x(), cy = field.y();
  field.setText(text);
  field.setFontSize(TextField::scaledSize(TextField::BITMAP_NUMBER_FONT_RESIZED, "", NUMBER_SIZE));
  field.align();
  while (field.width() > numberRoom_ && field.fontSize() > 1) {
    field.setFontSize(field.fontSize() - 1);
    field.align();
  }
  field.setPosition(cx, cy);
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
  if (shop_ || isClosing()) return;
  stepper_.release();
  content()->setTouchable(false);
  // The circle shows first: a shop whose group is already at hand draws (and hides it) as it is added.
  loadingShown_ = true;
  showBattleLoadingCircle(true);
  BuyView::hideBattleLoadingCircle = [] { showBattleLoadingCircle(false); };
  BuyView::closeOverBattle = [] {
    if (GameModel::instance) GameModel::instance->closeBuyView();
  };
  shop_ = std::make_shared<BuyView>();
  overlay_->addChild(shop_);
}

void AbilityPowerView::closeShop() {
  if (!shop_) return;
  auto shop = std::move(shop_);
  shop_.reset();
  overlay_->removeChild(shop);
  // Hidden whether or not the shop ever drew.
  loadingShown_ = false;
  showBattleLoadingCircle(false);
  evaluate();
  if (!isClosing()) content()->setTouchable(true);
}

bool AbilityPowerView::goBack() {
  if (shop_) return shop_->goBack();
  return PopupView::goBack();
}

void AbilityPowerView::stopListening() {
  stepper_.release();
  removeEventListenersOf(this, engine::EventType::ENTER_FRAME);
  for (const auto& arrow : {up_, down_})
    if (arrow) arrow->removeEventListenersOf(this);
  if (model_) model_->removeEventListenersOf(this);
}

void AbilityPowerView::closingStarted() { stopListening(); }

void AbilityPowerView::closed() { controller_->closeAbilityPowerWindow(); }

}  // namespace quorrin
