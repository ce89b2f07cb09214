#pragma once

#include <functional>
#include <memory>

#include "game/display/Sprite.h"

namespace quorrin {

class BuyView;

// The coin shop opened inside a battle window (the ability power window, the hero screen) over the
// paused battle. The battle's loading circle shows until the shop has drawn; the shop's back asks the
// battle model to close it, and the window that holds it closes it on the model's "CLOSE".
class BattleShop {
public:
  // Shows or hides the battle's loading circle; the battle view's own when empty.
  static std::function<void(bool)> loadingCircle;

  BattleShop() = default;
  ~BattleShop();
  BattleShop(const BattleShop&) = delete;
  BattleShop& operator=(const BattleShop&) = delete;

  // Adds a new shop to `layer`; false when one is open already.
  bool open(Sprite& layer);
  // Takes the shop away; false when none was open.
  bool close();

  const std::shared_ptr<BuyView>& view() const { return shop_; }

private:
  static void showLoadingCircle(bool show);

  std::shared_ptr<BuyView> shop_;
  bool loadingShown_ = false;
};

}  // namespace quorrin
