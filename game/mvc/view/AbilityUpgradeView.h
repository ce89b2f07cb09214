#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/display/Button.h"
#include "game/mvc/model/AbilitiesModel.h"
#include "game/mvc/view/PopupView.h"
#include "game/text/TextField.h"

namespace quorrin {

class AbilitiesView;

// The window that learns or upgrades one ability: its name, what it does, the price of the next level
// and Accept (or Get Coins when the coins fall short) and Cancel. What it shows is fixed as it opens.
class AbilityUpgradeView : public PopupView {
public:
  static constexpr double TEXT_SIZE = 18;
  static constexpr double COST_SIZE = 20;

  AbilityUpgradeView(AbilitiesView* abilitiesView, std::shared_ptr<AbilitiesModel> model,
                     std::string ability);
  ~AbilityUpgradeView() override;

  static const char* descriptionOf(const std::string& ability);

  AbilitiesView* abilitiesView() const { return abilitiesView_; }
  const std::string& ability() const { return ability_; }
  std::int32_t cost() const { return cost_; }
  bool enoughCoins() const { return enoughCoins_; }
  const std::shared_ptr<TextField>& titleText() const { return title_; }
  const std::shared_ptr<TextField>& descriptionText() const { return description_; }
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
  AbilitiesView* abilitiesView_;
  std::shared_ptr<AbilitiesModel> model_;
  std::string ability_;
  std::int32_t cost_ = 0;
  bool enoughCoins_ = false;
  std::shared_ptr<TextField> title_, description_, costLabel_, costText_, question_;
  std::shared_ptr<Button> accept_, getCoins_, cancel_;
};

}  // namespace quorrin
