#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "game/display/Button.h"
#include "game/display/Sprite.h"
#include "game/mvc/view/BattleShop.h"
#include "game/mvc/view/OfferView.h"
#include "game/text/TextField.h"

namespace quorrin {

class BuyView;
class GameController;
class GameModel;

// The battle window that sells ability power for coins: an amount from 0 to 999 set with
// press-and-hold arrows, its price, and accept or cancel. Without the coins a get-coins button opens the
// shop inside this window, over the still paused battle.
class AbilityPowerView : public OfferView {
public:
  static constexpr std::int32_t MAX_POWER = 999;
  static constexpr const char* NOT_ENOUGH = "You don't have enough coins!";
  static constexpr const char* QUESTION = "Do you want to spend coins for ability power?";

  AbilityPowerView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model);
  ~AbilityPowerView() override;

  bool goBack() override;
  void update(engine::Event& event) override;

  std::int32_t powerAmount = 0;
  std::int32_t coinsAmount = 0;

  const std::shared_ptr<TextField>& infoText() const { return info_; }
  const std::shared_ptr<BuyView>& shop() const { return shop_.view(); }

protected:
  void draw() override;
  void closingStarted() override;
  void closed() override;

private:
  void step(int direction);
  void evaluate();
  void openShop();
  void closeShop();
  void stopListening();

  std::shared_ptr<GameController> controller_;
  std::shared_ptr<GameModel> model_;
  std::shared_ptr<Sprite> overlay_;
  BattleShop shop_;
  std::shared_ptr<TextField> info_;
  double infoX_ = 0, infoY_ = 0;
};

}  // namespace quorrin
