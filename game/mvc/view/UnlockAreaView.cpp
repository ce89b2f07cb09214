/*
 * Builds the popup that offers the selected area for coins. Price and balance are compared once
 * while drawing, and the result picks both the wording and the button beside Cancel: one buys, the
 * other leads to the shop. Each button closes the popup before anything else is asked of a model.
 */
#include "game/mvc/view/UnlockAreaView.h"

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

UnlockAreaView::UnlockAreaView(AreaView* areaView, std::shared_ptr<AreaModel> model)
    : areaView_(areaView), model_(std::move(model)) {}

void UnlockAreaView::draw() {
  const double sx = Quorrin::scaleFactor.x;
  auto art = content()->addChild(MenuArt::image("AreaUnlockWindow"));
  art->setTouchable(false);
  const double w = art->width(), h = art->height();

  std::string name = GameData::selectedLevel;
  // The unsigned char matters, as toupper is undefined for negative char values.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  auto title = content()->addChild(MenuArt::label(name, TextField::BITMAP_TITLE_FONT));
  title->align("center", "top");
  title->place(w * 0.5, h * 0.055);

  // A negative index turns into a huge unsigned one, so the single bounds check catches both ends
  // and the cost falls back to 0.
  const auto idx = static_cast<std::size_t>(GameData::selectedLevelIdx);
  cost_ = idx < GameData::levelCosts.size() ? GameData::levelCosts[idx] : 0;
  // An exact match is enough: 500 coins buy an area that costs 500.
  enoughCoins_ = GameData::coins >= cost_;

  // The pieces are laid from left to right, each placed by the width of those before it, so their
  // order matters. The finished row is then centred as one.
  auto row = content()->addChild(std::make_shared<Sprite>());
  auto lead = row->addChild(
      MenuArt::label(enoughCoins_ ? "Spend" : "You need", TextField::BITMAP_TITLE_FONT_RESIZED, 18));
  lead->align("left", "top");
  auto coin = row->addChild(MenuArt::image("Coin"));
  coin->setScale(0.9);
  coin->align("left", "center");
  coin->place(lead->width() + 3 * sx, lead->height() * 0.5);
  auto amount =
      row->addChild(MenuArt::label(Utilities::applyCommas(cost_), TextField::BITMAP_NUMBER_FONT_RESIZED, 20));
  amount->align("left", "center");
  amount->place(coin->x() + coin->width(), coin->y());
  auto tail = row->addChild(MenuArt::label(enoughCoins_ ? "to unlock this area?" : "to unlock this area!",
                                           TextField::BITMAP_TITLE_FONT_RESIZED, 18));
  tail->align("left", "top");
  tail->place(amount->x() + amount->width() + 4 * sx, 0);
  row->align();
  row->place(w * 0.5, h * 0.6);

  const double y1 = Numbers::toInt32(h * 0.9);
  cancel_ = content()->addChild(MenuArt::button("Cancel"));
  cancel_->align("right", "bottom");
  cancel_->place(w * 0.9, y1);
  if (enoughCoins_) {
    accept_ = content()->addChild(MenuArt::button("Accept"));
    accept_->align("left", "bottom");
    accept_->place(w * 0.1, y1);
    // The popup closes first and only then does the model unlock the area.
    onTriggered(accept_, [this] {
      MSFX::play(Effects::upgradeClick);
      close();
      model_->unlockArea();
    });
  } else {
    getCoins_ = content()->addChild(MenuArt::button("GetCoins"));
    getCoins_->align("left", "center");
    // Lined up with the middle of Cancel, whose y is its bottom edge: at y = 300 and a height of
    // 40 the middle is 280.
    getCoins_->place(w * 0.1, cancel_->y() - cancel_->height() * 0.5);
    onTriggered(getCoins_, [this] {
      MSFX::play(Effects::buttonClick);
      close();
      if (MainModel::instance) MainModel::instance->changeView(Game::BUY_VIEW);
    });
  }
  onTriggered(cancel_, [this] {
    MSFX::play(Effects::buttonClick);
    close();
  });
}

// Passes the closing on to the model, which tracks the window's state.
void UnlockAreaView::closed() { model_->closeUnlockArea(); }

}  // namespace quorrin
