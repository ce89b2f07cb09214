#pragma once

#include <memory>
#include <string>

#include "game/display/Button.h"
#include "game/mvc/view/AmountRow.h"
#include "game/mvc/view/PopupView.h"

namespace quorrin {

// A window that sells an amount of something for coins: the amount row, accept, get-coins and cancel.
class OfferView : public PopupView {
public:
  const std::shared_ptr<Button>& acceptButton() const { return accept_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
  const std::shared_ptr<Button>& getCoinsButton() const { return getCoins_; }
  const std::shared_ptr<Button>& upArrow() const { return amountRow_.up; }
  const std::shared_ptr<Button>& downArrow() const { return amountRow_.down; }
  const std::shared_ptr<TextField>& amountText() const { return amountRow_.amountText; }
  const std::shared_ptr<TextField>& costText() const { return amountRow_.costText; }
  const HoldStepper& stepper() const { return amountRow_.stepper; }

protected:
  // On art of w x h: the title and its line, the amount row, the question under it (hidden until
  // there is an amount, and answered) and accept (greyed), get-coins (hidden) and cancel.
  std::shared_ptr<TextField> drawOffer(double w, double h, const std::string& title, const std::string& line,
                                       const std::string& icon, const AmountRow::Gaps& gaps,
                                       const std::string& question);

  AmountRow amountRow_;
  std::shared_ptr<Button> accept_, cancel_, getCoins_;
};

}  // namespace quorrin
