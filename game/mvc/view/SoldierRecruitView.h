#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/mvc/model/UnitsModel.h"
#include "game/mvc/view/PurchaseOfferView.h"
#include "game/text/TextField.h"

namespace quorrin {

class UnitsView;

// The window that recruits a stone thrower into an empty slot or raises a soldier to the next type: the
// type the slot will hold, its price, and Accept (or Get Coins when the coins fall short) and Cancel.
// What it shows is fixed as it opens.
class SoldierRecruitView : public PurchaseOfferView {
public:
  SoldierRecruitView(UnitsView* unitsView, std::shared_ptr<UnitsModel> model, int slotClicked, int slotLevel);

  UnitsView* unitsView() const { return unitsView_; }
  int slot() const { return slot_; }
  int slotLevel() const { return slotLevel_; }
  // The type the slot holds after the purchase, and its price.
  std::string soldierName;
  std::int32_t cost = 0;

  const std::shared_ptr<TextField>& titleText() const { return title_; }

protected:
  void draw() override;
  void closed() override;

private:
  UnitsView* unitsView_;
  std::shared_ptr<UnitsModel> model_;
  int slot_;
  int slotLevel_;
  std::shared_ptr<TextField> title_;
};

}  // namespace quorrin
