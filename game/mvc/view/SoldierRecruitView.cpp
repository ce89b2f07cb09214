#include "game/mvc/view/SoldierRecruitView.h"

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

SoldierRecruitView::SoldierRecruitView(UnitsView* unitsView, std::shared_ptr<UnitsModel> model,
                                       int slotClicked, int slotLevel)
    : unitsView_(unitsView), model_(std::move(model)), slot_(slotClicked), slotLevel_(slotLevel) {}

SoldierRecruitView::~SoldierRecruitView() {
  if (model_) model_->removeEventListenersOf(this);
}

void SoldierRecruitView::draw() {
  const double sx = Quorrin::scaleFactor.x;
  const int next = std::clamp(slotLevel_ + 1, 1, GameData::MAX_SOLDIER_LEVEL);
  soldierName = UnitsModel::SOLDIER_NAMES[next];
  cost = UnitsModel::costFor(slot_, slotLevel_);
  enoughCoins_ = GameData::coins >= cost;
  const bool recruit = slotLevel_ <= 0;

  auto art = content()->addChild(MenuArt::image("UpgradeHeroWindow"));
  art->setTouchable(false);
  const double w = art->width(), h = art->height();
  const int textWidth = Numbers::toInt32(w * 0.8);

  title_ = content()->addChild(
      MenuArt::label((recruit ? "RECRUIT " : "UPGRADE TO ") + soldierName, TextField::BITMAP_TITLE_FONT));
  title_->align("center", "top");
  title_->place(w * 0.5, h * 0.07);

  auto row = content()->addChild(std::make_shared<Sprite>());
  costLabel_ = row->addChild(
      MenuArt::label(recruit ? "Recruit:" : "Upgrade:", TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE));
  costLabel_->align("left", "center");
  auto coin = row->addChild(MenuArt::image("Coin"));
  coin->setScale(0.9);
  coin->align("left", "center");
  coin->place(costLabel_->width() + 5 * sx, 0);
  costText_ = row->addChild(
      MenuArt::label(Utilities::applyCommas(cost), TextField::BITMAP_NUMBER_FONT_RESIZED, COST_SIZE));
  costText_->align("left", "center");
  costText_->place(coin->x() + coin->width() + 3 * sx, 0);
  row->align();
  row->place(w * 0.5, h * 0.33);

  std::string question;
  if (!enoughCoins_)
    question = "You don't have enough coins!";
  else if (recruit)
    question = "Do you want to recruit " + lower(soldierName) + "?";
  else
    question = "Do you want to upgrade to " + lower(soldierName) + "?";
  question_ = content()->addChild(
      MenuArt::box(question, TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE, textWidth, "center", "top"));
  question_->place(w * 0.5, h * 0.46);

  const double buttonsBottom = h * 0.88;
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
      MSFX::play(Effects::unitUpgrade);
      model_->upgradeSoldier(slot_, cost);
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

void SoldierRecruitView::closingStarted() { model_->removeEventListenersOf(this); }

void SoldierRecruitView::closed() { model_->closeRecruitWindow(); }

}  // namespace quorrin
