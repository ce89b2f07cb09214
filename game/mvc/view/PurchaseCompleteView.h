#pragma once

#include <memory>

#include "game/mvc/model/BuyModel.h"
#include "game/mvc/view/PopupView.h"
#include "game/text/TextField.h"

namespace quorrin {

class BuyView;

// The confirmation after every grant of the shop, the free ones included: the coins just earned. A touch
// that ends anywhere on it closes it.
class PurchaseCompleteView : public PopupView {
public:
  static constexpr double TEXT_SIZE = 18;
  static constexpr double AMOUNT_SIZE = 22;

  PurchaseCompleteView(BuyView* buyView, std::shared_ptr<BuyModel> model);
  ~PurchaseCompleteView() override;

  BuyView* buyView() const { return buyView_; }
  const std::shared_ptr<TextField>& amountText() const { return amount_; }

protected:
  void draw() override;
  void closingStarted() override;
  void closed() override;

private:
  BuyView* buyView_;
  std::shared_ptr<BuyModel> model_;
  std::shared_ptr<TextField> amount_;
};

}  // namespace quorrin
