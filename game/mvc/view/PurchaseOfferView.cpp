/*
 * Supplies the parts from which a subclass's draw() builds a purchase window. enoughCoins_ has to
 * be set first, because it picks both the question's wording and the button beside Cancel.
 * drawButtons() also starts listening to the model, which ends when closing starts or in the
 * destructor.
 */
#include "game/mvc/view/PurchaseOfferView.h"

#include <algorithm>
#include <cctype>

#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Utilities.h"

namespace quorrin {

PurchaseOfferView::PurchaseOfferView(std::shared_ptr<Model> model) : heardModel_(std::move(model)) {}

PurchaseOfferView::~PurchaseOfferView() {
  if (heardModel_) heardModel_->removeEventListenersOf(this);
}

std::string PurchaseOfferView::lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Lays the parts out from the left, with gaps scaled to the stage. With sx 2, a label 60 wide and
// a coin 20 wide, the coin stands at 70 and the price at 96.
void PurchaseOfferView::drawCostRow(const std::string& label, std::int32_t cost, double x, double y) {
  const double sx = Quorrin::scaleFactor.x;
  auto row = content()->addChild(std::make_shared<Sprite>());
  costLabel_ = row->addChild(MenuArt::label(label, TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE));
  costLabel_->align("left", "center");
  auto coin = row->addChild(MenuArt::image("Coin"));
  coin->setScale(0.9);
  coin->align("left", "center");
  coin->place(costLabel_->width() + 5 * sx, 0);
  costText_ = row->addChild(
      MenuArt::label(Utilities::applyCommas(cost), TextField::BITMAP_NUMBER_FONT_RESIZED, COST_SIZE));
  costText_->align("left", "center");
  costText_->place(coin->x() + coin->width() + 3 * sx, 0);
  // Comes after the last part, so that the middle of the finished row lands on (x, y).
  row->align();
  row->place(x, y);
}

void PurchaseOfferView::drawQuestion(const std::string& offer, double width, double x, double y) {
  question_ = content()->addChild(MenuArt::box(enoughCoins_ ? offer : "You don't have enough coins!",
                                               TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE, width,
                                               "center", "top"));
  question_->place(x, y);
}

void PurchaseOfferView::drawButtons(double width, double bottom, std::function<void()> accept) {
  cancel_ = content()->addChild(MenuArt::button("Cancel"));
  cancel_->align("right", "bottom");
  cancel_->place(width * 0.9, bottom);
  onTriggered(cancel_, [this] {
    MSFX::play(Effects::buttonClick);
    close();
  });
  if (enoughCoins_) {
    accept_ = content()->addChild(MenuArt::button("Accept"));
    accept_->align("left", "bottom");
    accept_->place(width * 0.1, bottom);
    onTriggered(accept_, [this, accept = std::move(accept)] {
      // The purchase runs before closing starts; close() then makes the window ignore further
      // taps.
      accept();
      close();
    });
  } else {
    getCoins_ = content()->addChild(MenuArt::button("GetCoins"));
    getCoins_->align("left", "bottom");
    getCoins_->place(width * 0.1, bottom);
    onTriggered(getCoins_, [this] {
      MSFX::play(Effects::buttonClick);
      close();
      // Outside the main state there is no menu to switch, so the tap just closes the window.
      if (Game::currentState == Game::MAIN_STATE && MainModel::instance)
        MainModel::instance->changeView(Game::BUY_VIEW);
    });
  }
  // Registered with this as owner, which is what lets removeEventListenersOf(this) find it later.
  heardModel_->addEventListener(
      Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
}

void PurchaseOfferView::closingStarted() { heardModel_->removeEventListenersOf(this); }

}  // namespace quorrin
