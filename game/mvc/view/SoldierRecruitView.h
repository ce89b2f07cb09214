#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/display/Button.h"
#include "game/mvc/model/UnitsModel.h"
#include "game/mvc/view/PopupView.h"
#include "game/text/TextField.h"

namespace quorrin {

class UnitsView;

// The window that recruits a stone thrower into an empty slot or raises a soldier to the next type: the
// type the slot will hold, its price, and Accept (or Get Coins when the coins fall short) and Cancel.
// What it shows is fixed as it opens.
class SoldierRecruitView : public PopupView {
public:
  static constexpr double TEXT_SIZE = 18;
  static constexpr double COST_SIZE = 20;

  SoldierRecruitView(UnitsView* unitsView, std::shared_ptr<UnitsModel> model, int slotClicked, int slotLevel);
  ~SoldierRecruitView() override;

  UnitsView* unitsView() const { return unitsView_; }
  int slot() const { return slot_; }
  int slotLevel() const { return slotLevel_; }
  // The type the slot holds after the purchase, and its price.
  std::string soldierName;
  std::int32_t cost = 0;
  bool enoughCoins() const { return enoughCoins_; }

  const std::shared_ptr<TextField>& titleText() const { return title_; }
  const std::shared_ptr<TextField>& costLabel() const { return costLabel_; }
  const std::shared_ptr<TextField>& costText() const { return costText_; }
  const std::shared_ptr<TextField>& questionText() const { return question_; }
  // Accept when the coins cover the cost, else Get Coins; the other is null.
  const std::shared_ptr<Button>& acceptButton() const { return accept_; }
  const std::shared_ptr<Button>& getCoinsButton() const { return getCoins_; }
  const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

protected:
  void draw() override;
  void closingStarted() override;
  void closed() override;

private:
  UnitsView* unitsView_;
  std::shared_ptr<UnitsModel> model_;
  int slot_;
  int slotLevel_;
  bool enoughCoins_ = false;
  std::shared_ptr<TextField> title_, costLabel_, costText_, question_;
  std::shared_ptr<Button> accept_, getCoins_, cancel_;
};

}  // namespace quorrin
