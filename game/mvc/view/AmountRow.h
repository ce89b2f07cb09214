#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/display/Button.h"
#include "game/display/Sprite.h"
#include "game/mvc/view/HoldStepper.h"
#include "game/text/TextField.h"

namespace quorrin {

// The amount row of the windows that sell something for coins: an icon, the amount, up and down
// arrows held to repeat, the coin icon and the price, every piece on the row's middle height.
class AmountRow {
public:
  // Gaps after each piece, times sx; the arrows' own gap between them, times sy.
  struct Gaps {
    double afterIcon, afterAmount, afterArrows, afterCoin, betweenArrows;
  };

  // Builds the row, not yet placed, with "0" in both numbers.
  std::shared_ptr<Sprite> build(const std::string& icon, const Gaps& gaps);
  // Arrow presses and the held repeat call step(+1 or -1) while allowed() says so; owner carries
  // the listeners and is their tag.
  void listen(engine::DisplayObject& owner, std::function<bool()> allowed, std::function<void(int)> step);
  void stopListening(engine::DisplayObject& owner);
  void show(std::int32_t amount, std::int32_t cost);

  std::shared_ptr<Button> up, down;
  std::shared_ptr<TextField> amountText, costText;
  HoldStepper stepper;

private:
  void showNumber(TextField& field, const std::string& text);

  double numberRoom_ = 0;
};

// The offer's buttons: accept greyed while the amount is 0; without the coins get-coins stands in
// for it. The question (or the want of coins) shows once there is an amount.
void showOffer(std::int32_t amount, bool enough, Button& accept, Button& getCoins, TextField& info,
               const std::string& question, const std::string& notEnough);

}  // namespace quorrin
