/*
 * Lays out the shared contents of an offer window from top to bottom: heading, line, amount row,
 * question and buttons. Positions are fractions of the art's width and height, so the layout
 * follows whatever size the caller passes. The question is returned because it starts hidden and
 * the caller decides when to reveal it.
 */
#include "game/mvc/view/OfferView.h"

#include "game/mvc/view/MenuArt.h"
#include "game/utils/Numbers.h"

namespace quorrin {

namespace {
constexpr double TEXT_SIZE = 18;
}  // namespace

std::shared_ptr<TextField> OfferView::drawOffer(double w, double h, const std::string& title,
                                                const std::string& line, const std::string& icon,
                                                const AmountRow::Gaps& gaps, const std::string& question) {
  auto heading = content()->addChild(MenuArt::label(title, TextField::BITMAP_TITLE_FONT));
  heading->align("center", "top");
  heading->place(w * 0.5, h * 0.05);
  // The wrapping width is 80% of the art, cut to a whole number: art 333 wide gives 266.
  auto under = content()->addChild(MenuArt::box(line, TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE,
                                                Numbers::toInt32(w * 0.8), "center", "top"));
  under->place(w * 0.5, h * 0.17);

  auto row = content()->addChild(amountRow_.build(icon, gaps));
  row->align();
  row->place(w * 0.5, h * 0.43);

  auto asked = content()->addChild(MenuArt::box(question, TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE,
                                                Numbers::toInt32(w * 0.8), "center", "top"));
  asked->place(w * 0.5, h * 0.6);
  // Hidden and untouchable are set separately here, so whoever reveals the question must decide
  // about touches too.
  asked->setVisible(false);
  asked->setTouchable(false);

  accept_ = content()->addChild(MenuArt::button("Accept"));
  accept_->align("left", "bottom");
  accept_->place(w * 0.12, h * 0.92);
  accept_->setAlpha(0.5);
  accept_->setTouchable(false);
  // Get-coins stands in accept's place.
  getCoins_ = content()->addChild(MenuArt::button("GetCoins"));
  getCoins_->align("left", "bottom");
  getCoins_->place(w * 0.12, h * 0.92);
  getCoins_->setVisible(false);
  // Accept's left edge and cancel's right edge leave equal margins: on art 500 wide they stand at
  // 60 and 440.
  cancel_ = content()->addChild(MenuArt::button("Cancel"));
  cancel_->align("right", "bottom");
  cancel_->place(w * 0.88, h * 0.92);
  return asked;
}

}  // namespace quorrin
