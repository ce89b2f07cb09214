/*
 * Fills the pop-up with the coins just bought and a thank-you line, then listens for touches on
 * the window as a whole, with no button. A finished touch starts the closing, which drops the
 * listener at once and tells the model when the animation is over.
 */
#include "game/mvc/view/PurchaseCompleteView.h"

#include "engine/input/TouchEvent.h"
#include "game/generic/Effects.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

PurchaseCompleteView::PurchaseCompleteView(BuyView* buyView, std::shared_ptr<BuyModel> model)
    : buyView_(buyView), model_(std::move(model)) {}

// Covers a window destroyed without having been closed.
PurchaseCompleteView::~PurchaseCompleteView() { removeEventListenersOf(this, engine::EventType::TOUCH); }

void PurchaseCompleteView::draw() {
  auto art = content()->addChild(MenuArt::image("UpgradeHeroWindow"));
  const double w = art->width(), h = art->height();
  const int textWidth = Numbers::toInt32(w * 0.8);

  auto title = content()->addChild(MenuArt::label("COINS PURCHASED", TextField::BITMAP_TITLE_FONT));
  title->align("center", "top");
  title->place(w * 0.5, h * 0.055);

  auto earned = content()->addChild(MenuArt::box("You've just earned:", TextField::BITMAP_TITLE_FONT_RESIZED,
                                                 TEXT_SIZE, textWidth, "center", "top"));
  earned->place(w * 0.5, h * 0.3);

  auto pair = content()->addChild(std::make_shared<Sprite>());
  auto coin = pair->addChild(MenuArt::image("Coin"));
  coin->setScale(0.9);
  coin->align("left", "center");
  amount_ = pair->addChild(MenuArt::label(Utilities::applyCommas(model_->coinsPurchased),
                                          TextField::BITMAP_NUMBER_FONT_RESIZED, AMOUNT_SIZE));
  amount_->align("left", "center");
  // Both parts are aligned left and centre, so the amount starts where the scaled coin ends and
  // shares its middle line.
  amount_->place(coin->width(), 0);
  // The pair is aligned once both parts are in it, so coin and amount are centred together however
  // long the number is.
  pair->align("center", "top");
  pair->place(w * 0.5, h * 0.45);

  auto thanks =
      content()->addChild(MenuArt::box("Thank you for your purchase!", TextField::BITMAP_TITLE_FONT_RESIZED,
                                       TEXT_SIZE, textWidth, "center", "bottom"));
  thanks->place(w * 0.5, h * 0.8);

  addEventListener(
      engine::EventType::TOUCH,
      [this](engine::Event& e) {
        // The ENDED filter ignores presses and moves, and answersInput() ignores touches during
        // the closing animation.
        if (!answersInput() || !static_cast<engine::TouchEvent&>(e).getTouch(this, engine::TouchPhase::ENDED))
          return;
        MSFX::play(Effects::buttonClick);
        close();
      },
      this);
}

void PurchaseCompleteView::closingStarted() { removeEventListenersOf(this, engine::EventType::TOUCH); }

// The model may remove and destroy this window during the call, so nothing may touch members after
// it.
void PurchaseCompleteView::closed() { model_->closePurchaseCompleteWindow(); }

}  // namespace quorrin
