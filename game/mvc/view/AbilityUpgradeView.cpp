#include "game/mvc/view/AbilityUpgradeView.h"

#include <algorithm>
#include <cctype>

#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

namespace {
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
}  // namespace

AbilityUpgradeView::AbilityUpgradeView(AbilitiesView* abilitiesView, std::shared_ptr<AbilitiesModel> model,
                                       std::string ability)
    : abilitiesView_(abilitiesView), model_(std::move(model)), ability_(std::move(ability)) {}

AbilityUpgradeView::~AbilityUpgradeView() {
  if (model_) model_->removeEventListenersOf(this);
}

const char* AbilityUpgradeView::descriptionOf(const std::string& ability) {
  if (ability == "RAGE") return "Fills the army with rage, increasing the damage inflicted by their shots.";
  if (ability == "ARROW BARRAGE") return "Unleashes an arrow barrage at the specified target.";
  if (ability == "CANNONBALL BARRAGE") return "Unleashes a cannonball barrage at the specified target.";
  if (ability == "EXPLOSIVE SHOT") return "The army's shots explode when they hit something.";
  return "";
}

void AbilityUpgradeView::draw() {
  const double sx = Quorrin::scaleFactor.x;
  const AbilityRecord* record = AbilitiesModel::getAbilityObject(ability_);
  const std::int32_t level = record ? record->level : 0;
  cost_ = record ? record->cost : 0;
  enoughCoins_ = record && GameData::coins >= cost_;

  auto art = content()->addChild(MenuArt::image("AbilityUpgradeWindow"));
  art->setTouchable(false);
  const double w = art->width(), h = art->height();
  const int textWidth = Numbers::toInt32(w * 0.8);

  title_ = content()->addChild(MenuArt::label(ability_, TextField::BITMAP_TITLE_FONT));
  title_->align("center", "top");
  title_->place(w * 0.5, h * 0.06);

  description_ = content()->addChild(MenuArt::box(
      descriptionOf(ability_), TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE, textWidth, "center", "top"));
  description_->place(w * 0.5, h * 0.21);

  auto row = content()->addChild(std::make_shared<Sprite>());
  costLabel_ = row->addChild(
      MenuArt::label(level > 0 ? "Upgrade:" : "Learn:", TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE));
  costLabel_->align("left", "center");
  auto coin = row->addChild(MenuArt::image("Coin"));
  coin->setScale(0.9);
  coin->align("left", "center");
  coin->place(costLabel_->width() + 5 * sx, 0);
  costText_ = row->addChild(
      MenuArt::label(Utilities::applyCommas(cost_), TextField::BITMAP_NUMBER_FONT_RESIZED, COST_SIZE));
  costText_->align("left", "center");
  costText_->place(coin->x() + coin->width() + 3 * sx, 0);
  row->align();
  row->place(w * 0.5, h * 0.47);

  std::string question;
  if (!enoughCoins_)
    question = "You don't have enough coins!";
  else if (level > 0)
    question = "Do you want to upgrade the " + lower(ability_) + " ability?";
  else
    question = "Do you want to learn the " + lower(ability_) + " ability?";
  question_ = content()->addChild(
      MenuArt::box(question, TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE, textWidth, "center", "top"));
  question_->place(w * 0.5, h * 0.56);

  const double buttonsBottom = h * 0.92;
  cancel_ = content()->addChild(MenuArt::button("Cancel"));
  cancel_->align("right", "bottom");
  cancel_->place(w * 0.9, buttonsBottom);
  onTriggered(cancel_, [this] {
    MSFX::play(Effects::buttonClick);
    close();
  });
  if (enoughCoins_) {
    accept_ = content()->addChild(MenuArt::button("Accept"));
    accept_->align("left", "bottom");
    accept_->place(w * 0.1, buttonsBottom);
    onTriggered(accept_, [this] {
      MSFX::play(Effects::upgradeClick);
      model_->upgradeAbility(ability_);
      close();
    });
  } else {
    getCoins_ = content()->addChild(MenuArt::button("GetCoins"));
    getCoins_->align("left", "bottom");
    getCoins_->place(w * 0.1, buttonsBottom);
    onTriggered(getCoins_, [this] {
      MSFX::play(Effects::buttonClick);
      close();
      if (Game::currentState == Game::MAIN_STATE && MainModel::instance)
        MainModel::instance->changeView(Game::BUY_VIEW);
    });
  }
  // The window hears the model like every view, and has nothing to change on it.
  model_->addEventListener(
      Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
}

void AbilityUpgradeView::closingStarted() { model_->removeEventListenersOf(this); }

void AbilityUpgradeView::closed() { model_->closeAbilityWindow(); }

}  // namespace quorrin
