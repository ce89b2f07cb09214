#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/display/Button.h"
#include "game/mvc/model/Model.h"
#include "game/mvc/view/PopupView.h"
#include "game/text/TextField.h"

namespace quorrin {

// The base of the windows that offer one purchase at a price: the price row, the question, and Accept (or
// Get Coins when the coins fall short) and Cancel. The window hears its screen's model like every view
// until it starts closing; it has nothing to change on it.
class PurchaseOfferView : public PopupView {
public:
  static constexpr double TEXT_SIZE = 18;
  static constexpr double COST_SIZE = 20;

  ~PurchaseOfferView() override;

  bool enoughCoins() const { return enoughCoins_; }
  const std::shared_ptr<TextField>& costLabel() const { return costLabel_; }
  const std::shared_ptr<TextField>& costText() const { return costText_; }
  const std::shared_ptr<TextField>& questionText() const { return question_; }
  // Accept when the coins cover the cost, else Get Coins; the other is null.
  const std::shared_ptr<Button>& acceptButton() const { return accept_; }
  const std::shared_ptr<Button>& getCoinsButton() const { return getCoins_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

protected:
  explicit PurchaseOfferView(std::shared_ptr<Model> model);

  static std::string lower(std::string text);

  // `label`, a coin and the cost in one row, centred at (x, y).
  void drawCostRow(const std::string& label, std::int32_t cost, double x, double y);
  // `offer` when the coins cover the cost, else the shortfall, in a box `width` wide hung from (x, y).
  void drawQuestion(const std::string& offer, double width, double x, double y);
  // The buttons of a window `width` wide, their bottoms at `bottom`. Accept runs `accept` (its sound and
  // the purchase), then closes; Get Coins closes and opens the shop when the menu is up. The window then
  // hears its model.
  void drawButtons(double width, double bottom, std::function<void()> accept);
  void closingStarted() override;

  bool enoughCoins_ = false;  // set by the window before its question and buttons are drawn

private:
  std::shared_ptr<Model> heardModel_;
  std::shared_ptr<TextField> costLabel_, costText_, question_;
  std::shared_ptr<Button> accept_, getCoins_, cancel_;
};

}  // namespace quorrin
