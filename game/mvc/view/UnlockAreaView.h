#pragma once

#include <cstdint>
#include <memory>

#include "game/display/Button.h"
#include "game/mvc/model/AreaModel.h"
#include "game/mvc/view/PopupView.h"

namespace quorrin {

class AreaView;

// The window that sells the selected area: Accept with enough coins, else Get Coins (the shop); Cancel.
class UnlockAreaView : public PopupView {
public:
  UnlockAreaView(AreaView* areaView, std::shared_ptr<AreaModel> model);

  std::int32_t cost() const { return cost_; }
  bool enoughCoins() const { return enoughCoins_; }
  const std::shared_ptr<Button>& acceptButton() const { return accept_; }
  const std::shared_ptr<Button>& getCoinsButton() const { return getCoins_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

protected:
  void draw() override;
  void closed() override;

private:
  AreaView* areaView_;
  std::shared_ptr<AreaModel> model_;
  std::int32_t cost_ = 0;
  bool enoughCoins_ = false;
  std::shared_ptr<Button> accept_, getCoins_, cancel_;
};

}  // namespace quorrin
