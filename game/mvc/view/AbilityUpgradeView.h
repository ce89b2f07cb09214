#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/mvc/model/AbilitiesModel.h"
#include "game/mvc/view/PurchaseOfferView.h"
#include "game/text/TextField.h"

namespace quorrin {

class AbilitiesView;

// The window that learns or upgrades one ability: its name, what it does, the price of the next level
// and Accept (or Get Coins when the coins fall short) and Cancel. What it shows is fixed as it opens.
class AbilityUpgradeView : public PurchaseOfferView {
public:
  AbilityUpgradeView(AbilitiesView* abilitiesView, std::shared_ptr<AbilitiesModel> model,
                     std::string ability);

  static const char* descriptionOf(const std::string& ability);

  AbilitiesView* abilitiesView() const { return abilitiesView_; }
  const std::string& ability() const { return ability_; }
  std::int32_t cost() const { return cost_; }
  const std::shared_ptr<TextField>& titleText() const { return title_; }
  const std::shared_ptr<TextField>& descriptionText() const { return description_; }

protected:
  void draw() override;
  void closed() override;

private:
  AbilitiesView* abilitiesView_;
  std::shared_ptr<AbilitiesModel> model_;
  std::string ability_;
  std::int32_t cost_ = 0;
  std::shared_ptr<TextField> title_, description_;
};

}  // namespace quorrin
