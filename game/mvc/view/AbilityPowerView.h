#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "game/display/Button.h"
#include "game/display/Sprite.h"
#include "game/mvc/view/HoldStepper.h"
#include "game/mvc/view/PopupView.h"
#include "game/text/TextField.h"

namespace quorrin {

class BuyView;
class GameController;
class GameModel;

// The battle window that sells ability power for coins: an amount from 0 to 999 set with
// press-and-hold arrows, its price, and accept or cancel. Without the coins a get-coins button opens the
// shop inside this window, over the still paused battle.
class AbilityPowerView : public PopupView {
public:
  static constexpr std::int32_t MAX_POWER = 999;
  static constexpr const char* NOT_ENOUGH = "You don't have enough coins!";
  static constexpr const char* QUESTION = "Do you want to spend coins for ability power?";
  // Shows or hides the battle's loading circle; the battle view's own when empty.
  static std::function<void(bool)> loadingCircle;

  AbilityPowerView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model);
  ~AbilityPowerView() override;

  bool goBack() override;
  void update(engine::Event& event) override;

  std::int32_t powerAmount = 0;
  std::int32_t coinsAmount = 0;

  const std::shared_ptr<Button>& acceptButton() const { return accept_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
  const std::shared_ptr<Button>& getCoinsButton() const { return getCoins_; }
  const std::shared_ptr<Button>& upArrow() const { return up_; }
  const std::shared_ptr<Button>& downArrow() const { return down_; }
  const std::shared_ptr<TextField>& amountText() const { return amountText_; }
  const std::shared_ptr<TextField>& costText() const { return costText_; }
  const std::shared_ptr<TextField>& infoText() const { return info_; }
  const std::shared_ptr<BuyView>& shop() const { return shop_; }
  const HoldStepper& stepper() const { return stepper_; }

protected:
  void draw() override;
  void closingStarted() override;
  void closed() override;

private:
  void step(int direction);
  void evaluate();
  void showNumber(TextField& field, const std::string& text);
  void openShop();
  void closeShop();
  void stopListening();

  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;
  std::shared_ptr<Sprite> overlay_;
  std::shared_ptr<BuyView> shop_;
  HoldStepper stepper_;
  std::shared_ptr<Button> accept_, cancel_, getCoins_, up_, down_;
  std::shared_ptr<TextField> amountText_, costText_, info_;
  double numberRoom_ = 0;
  double infoX_ = 0, infoY_ = 0;
  bool loadingShown_ = false;
};

}  // namespace quorrin
