/*
 * Offers the next soldier level for one slot, worded as a recruitment or an upgrade. draw() works
 * out name, price and affordability before it calls the base's drawing steps, which depend on
 * them; accepting hands slot and price to the model.
 */
#include "game/mvc/view/SoldierRecruitView.h"

#include <algorithm>

#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

// The base is initialised first and gets its own copy of the pointer; only then is model moved
// into model_.
SoldierRecruitView::SoldierRecruitView(UnitsView* unitsView, std::shared_ptr<UnitsModel> model,
                                       int slotClicked, int slotLevel)
    : PurchaseOfferView(model),
      unitsView_(unitsView),
      model_(std::move(model)),
      slot_(slotClicked),
      slotLevel_(slotLevel) {}

void SoldierRecruitView::draw() {
  // Level 0 offers level 1, and a slot at the top level stays there, which keeps the name lookup
  // in range.
  const int next = std::clamp(slotLevel_ + 1, 1, GameData::MAX_SOLDIER_LEVEL);
  soldierName = UnitsModel::SOLDIER_NAMES[next];
  cost = UnitsModel::costFor(slot_, slotLevel_);
  enoughCoins_ = GameData::coins >= cost;
  // Level 0 or below is an empty slot.
  const bool recruit = slotLevel_ <= 0;

  auto art = content()->addChild(MenuArt::image("UpgradeHeroWindow"));
  art->setTouchable(false);
  const double w = art->width(), h = art->height();
  const int textWidth = Numbers::toInt32(w * 0.8);

  title_ = content()->addChild(
      MenuArt::label((recruit ? "RECRUIT " : "UPGRADE TO ") + soldierName, TextField::BITMAP_TITLE_FONT));
  title_->align("center", "top");
  title_->place(w * 0.5, h * 0.07);

  drawCostRow(recruit ? "Recruit:" : "Upgrade:", cost, w * 0.5, h * 0.33);
  const std::string offer = recruit ? "Do you want to recruit " : "Do you want to upgrade to ";
  drawQuestion(offer + lower(soldierName) + "?", textWidth, w * 0.5, h * 0.46);
  drawButtons(w, h * 0.88, [this] {
    MSFX::play(Effects::unitUpgrade);
    model_->upgradeSoldier(slot_, cost);
  });
}

void SoldierRecruitView::closed() { model_->closeRecruitWindow(); }

}  // namespace quorrin
