/*
 * Fills the purchase window for one ability from its record at the moment of drawing. Level zero
 * gives the wording for learning and a higher level that for upgrading. The price and whether the
 * coins cover it are worked out once, so later coin changes do not alter them here. Accepting
 * passes the ability's name to the model, and closed tells the model that the window is done.
 */
#include "game/mvc/view/AbilityUpgradeView.h"

#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

AbilityUpgradeView::AbilityUpgradeView(AbilitiesView* abilitiesView, std::shared_ptr<AbilitiesModel> model,
                                       std::string ability)
    : PurchaseOfferView(model),
      abilitiesView_(abilitiesView),
      model_(std::move(model)),
      ability_(std::move(ability)) {}

// Names are matched exactly, capitals and spaces included; an unknown one gets an empty
// description.
const char* AbilityUpgradeView::descriptionOf(const std::string& ability) {
  if (ability == "RAGE") return "Fills the army with rage, increasing the damage inflicted by their shots.";
  if (ability == "ARROW BARRAGE") return "Unleashes an arrow barrage at the specified target.";
  if (ability == "CANNONBALL BARRAGE") return "Unleashes a cannonball barrage at the specified target.";
  if (ability == "EXPLOSIVE SHOT") return "The army's shots explode when they hit something.";
  return "";
}

void AbilityUpgradeView::draw() {
  const AbilityRecord* record = AbilitiesModel::getAbilityObject(ability_);
  const std::int32_t level = record ? record->level : 0;
  cost_ = record ? record->cost : 0;
  // Without a record the cost is 0, which any balance would cover, so the record itself is tested
  // too.
  enoughCoins_ = record && GameData::coins >= cost_;

  auto art = content()->addChild(MenuArt::image("AbilityUpgradeWindow"));
  art->setTouchable(false);
  const double w = art->width(), h = art->height();
  // The description and the question share this width: a window 500 wide wraps both at 400.
  const int textWidth = Numbers::toInt32(w * 0.8);

  title_ = content()->addChild(MenuArt::label(ability_, TextField::BITMAP_TITLE_FONT));
  title_->align("center", "top");
  title_->place(w * 0.5, h * 0.06);

  description_ = content()->addChild(MenuArt::box(
      descriptionOf(ability_), TextField::BITMAP_TITLE_FONT_RESIZED, TEXT_SIZE, textWidth, "center", "top"));
  description_->place(w * 0.5, h * 0.21);

  drawCostRow(level > 0 ? "Upgrade:" : "Learn:", cost_, w * 0.5, h * 0.47);
  const std::string verb = level > 0 ? "upgrade" : "learn";
  drawQuestion("Do you want to " + verb + " the " + lower(ability_) + " ability?", textWidth, w * 0.5,
               h * 0.56);
  drawButtons(w, h * 0.92, [this] {
    MSFX::play(Effects::upgradeClick);
    model_->upgradeAbility(ability_);
  });
}

void AbilityUpgradeView::closed() { model_->closeAbilityWindow(); }

}  // namespace quorrin
