/*
 * Shows the attribute window, which either spends one point or sells points for coins, depending
 * on whether the hero has any when it is drawn. draw() builds one of the two forms and then wires
 * the accept and cancel buttons, which both forms must have set by then. In the buy form the
 * arrows call step(), which keeps the amount, its cost and the offer's display in agreement.
 * Accepting passes the choice to the model and closes; listening ends as closing starts, and the
 * model is told once the window has closed.
 */
#include "game/mvc/view/AttributeUpgradeView.h"

#include <algorithm>
#include <cctype>

#include "game/Quorrin.h"
#include "game/display/Alignment.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

namespace {
constexpr double TEXT_SIZE = 18;
constexpr double ROW_GAP = 6;  // between the pieces of the amount row, times sx
// Used when the form is drawn and again on every step, so the wording is the same once the player
// can afford the amount again.
constexpr const char* QUESTION = "Do you want to spend coins for attribute points?";

// The names must match exactly, in capitals. Any other name falls through to the cool down text.
const char* descriptionOf(const std::string& attribute) {
  if (attribute == "STRENGTH") return "Increases the damage inflicted by the hero's arrow.";
  if (attribute == "ARMOR") return "Decreases the damage inflicted to the hero by the enemy shots.";
  if (attribute == "INTELLECT") return "Increases the damage inflicted by the hero's abilities.";
  return "Decreases the cool down turns of the hero's abilities.";
}

std::string lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
}  // namespace

// `heroView` is not owned and may be null, which the coins button checks for. The model must not
// be null, because draw() and closed() use it untested.
AttributeUpgradeView::AttributeUpgradeView(HeroView* heroView, std::shared_ptr<HeroModel> model,
                                           std::string attribute)
    : heroView_(heroView), model_(std::move(model)), attribute_(std::move(attribute)) {}

AttributeUpgradeView::~AttributeUpgradeView() { stopListening(); }

void AttributeUpgradeView::draw() {
  // Decided once, as the window is drawn; the art and the layout both follow it.
  buyForm_ = GameData::hero.points == 0;
  auto art = content()->addChild(MenuArt::image(buyForm_ ? "AbilityPowerWindow" : "UpgradeHeroWindow"));
  art->setTouchable(false);
  if (buyForm_)
    drawBuyForm(art->width(), art->height());
  else
    drawSpendForm(art->width(), art->height());
  onTriggered(accept_, [this] { onAccept(); });
  onTriggered(cancel_, [this] {
    MSFX::play(Effects::buttonClick);
    close();
  });
  model_->addEventListener(
      Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
}

void AttributeUpgradeView::drawSpendForm(double w, double h) {
  auto title = content()->addChild(MenuArt::label("ADD " + attribute_, TextField::BITMAP_TITLE_FONT));
  title->align("center", "top");
  title->place(w * 0.5, h * 0.07);
  auto description =
      content()->addChild(MenuArt::box(descriptionOf(attribute_), TextField::BITMAP_TITLE_FONT_RESIZED,
                                       TEXT_SIZE, Numbers::toInt32(w * 0.8), "center", "top"));
  description->place(w * 0.5, h * 0.25);
  question_ = content()->addChild(MenuArt::label("Use one point to " + lower(attribute_) + "?",
                                                 TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE));
  question_->align();
  question_->place(w * 0.5, h * 0.62);

  accept_ = content()->addChild(MenuArt::button("Accept"));
  accept_->align("left", "bottom");
  accept_->place(w * 0.1, h * 0.88);
  cancel_ = content()->addChild(MenuArt::button("Cancel"));
  cancel_->align("right", "bottom");
  cancel_->place(w * 0.9, h * 0.88);
}

void AttributeUpgradeView::drawBuyForm(double w, double h) {
  question_ = drawOffer(w, h, "GET ATTRIBUTE POINTS", "Spend coins to get attribute points.", "PointIcon",
                        {ROW_GAP, ROW_GAP, ROW_GAP, ROW_GAP, 0}, QUESTION);

  amountRow_.listen(
      *this, [this] { return answersInput(); }, [this](int direction) { step(direction); });
  // Leads to the coin shop. In the main menu the model changes to the shop's view; elsewhere the
  // hero screen opens it over the battle.
  onTriggered(getCoins_, [this] {
    MSFX::play(Effects::buttonClick);
    close();
    if (Game::currentState == Game::MAIN_STATE && MainModel::instance)
      MainModel::instance->changeView(Game::BUY_VIEW);
    else if (heroView_)
      heroView_->getCoinsOverBattle();
  });
}

void AttributeUpgradeView::step(int direction) {
  // Clamped before the cost is worked out, so the two always match: at 0 a step down leaves 0
  // points and 0 coins, and at 999 a step up changes nothing.
  pointsAmount = std::clamp(pointsAmount + direction, 0, MAX_POINTS);
  coinsAmount = pointsAmount * GameData::ATTRIBUTE_POINTS_COST;
  amountRow_.show(pointsAmount, coinsAmount);
  showOffer(pointsAmount, GameData::coins >= coinsAmount, *accept_, *getCoins_, *question_, QUESTION,
            "You don't have enough coins!");
}

// Goes by the hero's points at the moment of the tap. With points left, one is spent on the
// attribute; with none, the amount set by the arrows is bought.
void AttributeUpgradeView::onAccept() {
  if (GameData::hero.points != 0) {
    MSFX::play(Effects::upgradeClick);
    model_->useAttributePoint(attribute_);
  } else {
    MSFX::play(Effects::playClick);
    model_->buyAttributePoints(pointsAmount);
  }
  close();
}

// Runs when closing starts and again from the destructor, so it has to bear being called twice.
void AttributeUpgradeView::stopListening() {
  amountRow_.stopListening(*this);
  if (model_) model_->removeEventListenersOf(this);
}

void AttributeUpgradeView::closingStarted() { stopListening(); }

void AttributeUpgradeView::closed() { model_->closeAttributeWindow(); }

}  // namespace quorrin
