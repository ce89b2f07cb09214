#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/display/Button.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/mvc/model/HeroModel.h"
#include "game/mvc/view/BattleShop.h"
#include "game/mvc/view/ScreenView.h"
#include "game/text/TextField.h"

namespace quorrin {

class AttributeUpgradeView;

// The hero's four attributes and the unspent points: menu sub-screen 2, and the screen the battle HUD
// opens over a paused battle. A "+" opens the attribute window: spend a point, or buy points when none
// is left.
class HeroView : public ScreenView<HeroModel> {
public:
  static constexpr int ATTRIBUTE_COUNT = 4;
  static constexpr const char* ATTRIBUTES[ATTRIBUTE_COUNT] = {"STRENGTH", "ARMOR", "INTELLECT", "TACTICS"};

  // What the battle does over which this screen opened: hide its loading spinner once the screen is
  // drawn, and resume when the screen has faded out (the battle then removes it). The battle sets them.
  static std::function<void()> hideBattleLoadingCircle;
  static std::function<void()> closeOverBattle;
  // Asks the battle for its coin shop; the battle answers through openShop and closeShop.
  static std::function<void()> openShopOverBattle;

  // The attribute whose "+" was pressed last.
  std::string attributeClicked;

  bool goBack() override;
  void update(engine::Event& event) override;

  // Over the battle: the Get Coins of the attribute window. The shop opens over this screen, which
  // the player comes back into with the coins bought, the battle still paused.
  void getCoinsOverBattle();
  void openShop();
  void closeShop();

  const std::shared_ptr<Button>& plusButton(int attribute) const { return plus_[attribute]; }
  const std::shared_ptr<TextField>& valueText(int attribute) const { return values_[attribute]; }
  const std::shared_ptr<TextField>& pointsText() const { return points_; }
  const std::shared_ptr<Sprite>& barBlock() const { return block_; }
  const std::shared_ptr<Image>& pointsImage() const { return pointsImage_; }
  const std::shared_ptr<AttributeUpgradeView>& window() const { return window_; }
  const std::shared_ptr<Button>& backButton() const { return back_; }
  // Over the battle: the header's coin count.
  const std::shared_ptr<TextField>& coinCount() const { return coinCount_; }
  const std::shared_ptr<BuyView>& shop() const { return shop_.view(); }
  bool overBattle() const { return overBattle_; }

private:
  void arriving() override;
  void unwire() override;
  void draw();
  void drawBattleHeader();
  void showValues();
  void closeOverTheBattle(bool withClick);

  std::shared_ptr<Sprite> mainLayer_, overlayLayer_, shopLayer_, block_;
  std::array<std::shared_ptr<Image>, ATTRIBUTE_COUNT> bars_;
  std::array<std::shared_ptr<Button>, ATTRIBUTE_COUNT> plus_;
  std::array<std::shared_ptr<TextField>, ATTRIBUTE_COUNT> values_;
  std::shared_ptr<Image> pointsImage_;
  std::shared_ptr<TextField> points_, coinCount_;
  std::shared_ptr<Button> back_;
  std::shared_ptr<AttributeUpgradeView> window_;
  BattleShop shop_;
  bool overBattle_ = false;
  bool closing_ = false;
};

}  // namespace quorrin
