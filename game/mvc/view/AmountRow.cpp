/*
 * Builds and runs a row for choosing an amount and seeing its price. build() must come first,
 * since it creates the arrows and texts that listen() and show() use. A press or a held arrow goes
 * through the stepper, which yields a direction for the caller's step callback; the caller works
 * out the new amount and cost and passes them to show(). showOffer() keeps no state and sets the
 * buttons and message that go with the amount.
 */
#include "game/mvc/view/AmountRow.h"

#include "game/Quorrin.h"
#include "game/display/Alignment.h"
#include "game/generic/Effects.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

namespace {
constexpr double NUMBER_SIZE = 26;
constexpr double NUMBER_MARGIN = 6;  // kept free on each side of a number inside its frame, times sx
}  // namespace

std::shared_ptr<Sprite> AmountRow::build(const std::string& icon, const Gaps& gaps) {
  const double sx = Quorrin::scaleFactor.x, sy = Quorrin::scaleFactor.y;
  auto row = std::make_shared<Sprite>();
  double x = 0;
  // Lays the pieces left to right: x stays unrounded between calls and only the position is
  // rounded, so rounding errors do not add up along the row.
  auto put = [&](const std::shared_ptr<engine::DisplayObject>& piece, double gapAfter) {
    row->addChild(piece);
    alignPivot(*piece, "left", "center");
    piece->setPosition(Numbers::roundHalfUp(x), 0);
    x += piece->width() + gapAfter * sx;
  };
  auto number = [&](const std::shared_ptr<engine::DisplayObject>& frame) {
    auto text = row->addChild(MenuArt::label("0", TextField::BITMAP_NUMBER_FONT_RESIZED, NUMBER_SIZE));
    text->setTouchable(false);
    text->align();
    text->place(frame->x() + frame->width() / 2, 0);
    // Both frames use the same art, so one field serves both numbers. At sx 1 a frame 100 wide
    // leaves 100 - 2 * 6 = 88 for the digits.
    numberRoom_ = frame->width() - 2 * NUMBER_MARGIN * sx;
    return text;
  };
  put(MenuArt::image(icon), gaps.afterIcon);
  auto amountFrame = MenuArt::image("AmountDisplay");
  put(amountFrame, gaps.afterAmount);
  amountText = number(amountFrame);
  auto arrows = std::make_shared<Sprite>();
  up = arrows->addChild(MenuArt::button("UpArrow"));
  down = arrows->addChild(MenuArt::button("DownArrow"));
  down->setPosition(Numbers::roundHalfUp((up->width() - down->width()) / 2),
                    Numbers::roundHalfUp(up->height() + gaps.betweenArrows * sy));
  put(arrows, gaps.afterArrows);
  put(MenuArt::image("CoinPower"), gaps.afterCoin);
  auto costFrame = MenuArt::image("AmountDisplay");
  put(costFrame, 0);
  costText = number(costFrame);
  return row;
}

void AmountRow::listen(engine::DisplayObject& owner, std::function<bool()> allowed,
                       std::function<void(int)> step) {
  for (const auto& [arrow, isUp] : {std::pair{up, true}, std::pair{down, false}}) {
    arrow->addEventListener(
        engine::EventType::BUTTON_DOWN,
        [this, isUp = isUp, allowed, step](engine::Event&) {
          if (!allowed()) return;
          MSFX::play(Effects::buttonClick);
          step(stepper.press(isUp));
        },
        &owner);
    arrow->addEventListener(
        engine::EventType::BUTTON_UP, [this](engine::Event&) { stepper.release(); }, &owner);
  }
  owner.addEventListener(
      engine::EventType::ENTER_FRAME,
      [this, step = std::move(step)](engine::Event&) {
        if (int direction = stepper.frame()) step(direction);
      },
      &owner);
}

void AmountRow::stopListening(engine::DisplayObject& owner) {
  // Ends a hold first, so that a later listen() does not start with an arrow still counted as
  // pressed.
  stepper.release();
  owner.removeEventListenersOf(&owner, engine::EventType::ENTER_FRAME);
  for (const auto& arrow : {up, down})
    if (arrow) arrow->removeEventListenersOf(&owner);
}

void AmountRow::show(std::int32_t amount, std::int32_t cost) {
  showNumber(*amountText, std::to_string(amount));
  showNumber(*costText, Utilities::applyCommas(cost));
}

// A long price ("499,500") is set smaller rather than run over its frame.
void AmountRow::showNumber(TextField& field, const std::string& text) {
  // Aligning and resizing must not shift the number, so its place is kept here and put back at the
  // end.
  const double cx = field.x(), cy = field.y();
  field.setText(text);
  // Starts again from the full size on every call, so a short number after a long one grows back.
  field.setFontSize(TextField::scaledSize(TextField::BITMAP_NUMBER_FONT_RESIZED, "", NUMBER_SIZE));
  field.align();
  while (field.width() > numberRoom_ && field.fontSize() > 1) {
    field.setFontSize(field.fontSize() - 1);
    field.align();
  }
  field.setPosition(cx, cy);
}

void showOffer(std::int32_t amount, bool enough, Button& accept, Button& getCoins, TextField& info,
               const std::string& question, const std::string& notEnough) {
  // With nothing chosen, enough has no effect: accept stays in view, greyed and dead. For other
  // amounts exactly one of accept and getCoins is visible.
  if (amount == 0) {
    info.setVisible(false);
    accept.setVisible(true);
    accept.setAlpha(0.5);
    accept.setTouchable(false);
    getCoins.setVisible(false);
    return;
  }
  info.setText(enough ? question : notEnough);
  info.setVisible(true);
  accept.setVisible(enough);
  accept.setAlpha(1);
  accept.setTouchable(enough);
  getCoins.setVisible(!enough);
}

}  // namespace quorrin
