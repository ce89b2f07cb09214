#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/display/Button.h"
#include "game/mvc/model/HeroModel.h"
#include "game/mvc/view/OfferView.h"
#include "game/text/TextField.h"

namespace quorrin {

class HeroView;

// The hero screen's attribute window in one of two forms, chosen as it opens: with unspent points it
// spends one on the attribute ("ADD STRENGTH"); with none it sells points for coins ("GET ATTRIBUTE
// POINTS"), the amount set with press-and-hold arrows.
class AttributeUpgradeView : public OfferView {
public:
  static constexpr std::int32_t MAX_POINTS = 999;

  AttributeUpgradeView(HeroView* heroView, std::shared_ptr<HeroModel> model, std::string attribute);
  ~AttributeUpgradeView() override;

  bool buyForm() const { return buyForm_; }
  const std::string& attribute() const { return attribute_; }

  // The buy form's amount and its cost in coins.
  std::int32_t pointsAmount = 0;
  std::int32_t coinsAmount = 0;

  const std::shared_ptr<TextField>& questionText() const { return question_; }

protected:
  void draw() override;
  void closingStarted() override;
  void closed() override;

private:
  void drawSpendForm(double w, double h);
  void drawBuyForm(double w, double h);
  void step(int direction);
  void onAccept();
  void stopListening();

  HeroView* heroView_;
  std::shared_ptr<HeroModel> model_;
  std::string attribute_;
  bool buyForm_ = false;
  std::shared_ptr<TextField> question_;
};

}  // namespace quorrin
