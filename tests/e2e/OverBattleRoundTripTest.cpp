// The hero screen and the shop opened over a real battle from its HUD, played through and closed: the
// battle comes back where it was, with the point and the coins spent there showing in the HUD.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/Quorrin.h"
#include "game/generic/GameData.h"
#include "game/mvc/view/AbilityPowerView.h"
#include "game/mvc/view/AttributeUpgradeView.h"
#include "game/mvc/view/BattleShop.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/PurchaseCompleteView.h"
#include "game/utils/Utilities.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;
namespace fs = std::filesystem;

namespace {

TEST(OverBattleRoundTrip, HeroScreenAndShopReturnIntoTheBattleWithWhatWasSpentThere) {
  BattleHarness h(1280, 720, menutest::savedRecord([] {
    GameData::hero.points = 1;
    GameData::coins = 0;
  }));
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  GameModel& m = *BattleHarness::model();
  ASSERT_TRUE(h.runUntil([&m] { return !m.unitsMoving && m.heroTurn && m.enableAbilities; }, 3000));
  GameUIView& ui = *BattleHarness::view()->ui;
  auto ms = [&h](double t) { h.engine->runtime().advanceTime(t); };

  // Where the battle stands: the player's turn, a unit chosen, the forward timer counting.
  m.showUpgradeBtn = true;
  m.forwardTimer->start();
  m.updateView();
  const std::int32_t unit = m.selectedFriendlyUnitIdx;
  const std::int32_t strength = GameData::hero.strength;
  ASSERT_TRUE(ui.upgradeButton()->visible());

  // The hero screen: open over the paused battle, one point spent, closed by its back button.
  h.tap(*ui.upgradeButton());
  ASSERT_EQ(ui.viewKind(), GameUIView::Window::Hero);
  EXPECT_TRUE(m.gamePaused());
  EXPECT_FALSE(m.forwardTimer->running());
  auto* hero = dynamic_cast<HeroView*>(ui.view());
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(h.runUntil([hero] { return hero->backButton() != nullptr; }, 600));
  ms(300);
  const engine::Rectangle back = hero->backButton()->getBounds(nullptr);
  EXPECT_LE(back.y + back.height, Quorrin::stageFullH) << "the back button stays whole on the screen";
  h.tap(*hero->plusButton(0));
  ASSERT_NE(hero->window(), nullptr);
  ms(500);
  h.tap(*hero->window()->acceptButton());
  ms(500);
  h.frames(2);
  EXPECT_EQ(hero->window(), nullptr);
  EXPECT_EQ(GameData::hero.points, 0);
  EXPECT_EQ(GameData::hero.strength, strength + 1);
  h.tap(*hero->backButton());
  ms(300);
  h.frames(2);
  EXPECT_EQ(ui.view(), nullptr);
  EXPECT_FALSE(m.gamePaused());
  EXPECT_FALSE(ui.upgradeButton()->visible()) << "no point left to spend";

  // The ability power window, the shop inside it, a coin pack, and back out into the battle.
  h.tap(*ui.addPowerButton());
  ASSERT_EQ(ui.viewKind(), GameUIView::Window::AbilityPower);
  EXPECT_TRUE(m.gamePaused());
  auto* power = dynamic_cast<AbilityPowerView*>(ui.view());
  ASSERT_NE(power, nullptr);
  ms(500);
  h.tap(*power->upArrow());
  ASSERT_TRUE(power->getCoinsButton()->visible()) << "no coins for one power";
  h.tap(*power->getCoinsButton());
  ASSERT_NE(power->shop(), nullptr);
  BuyView* shop = power->shop().get();
  ASSERT_TRUE(h.runUntil([shop] { return shop->drawn(); }, 600));
  EXPECT_FALSE(ui.loadingCircle->visible());
  h.frames(30);
  h.tap(*shop->rowButton(3));
  h.frames(30);
  EXPECT_EQ(GameData::coins, 10000);
  ASSERT_NE(shop->window(), nullptr);
  EXPECT_EQ(shop->coinCount()->text(), "10,000");
  h.tapAt({40, 700}, 30);
  EXPECT_EQ(shop->window(), nullptr);
  h.tap(*shop->backButton());
  ms(300);
  h.frames(2);
  EXPECT_EQ(power->shop(), nullptr);
  EXPECT_EQ(ui.view(), power) << "the shop closes into the ability power window";
  EXPECT_TRUE(m.gamePaused());
  EXPECT_TRUE(power->acceptButton()->visible()) << "the coins now buy the power";
  h.tap(*power->cancelButton());
  ms(500);
  h.frames(2);
  EXPECT_EQ(ui.view(), nullptr);

  // The battle as it was, running again, and the HUD showing the coins.
  EXPECT_FALSE(m.gamePaused());
  EXPECT_TRUE(m.heroTurn);
  EXPECT_EQ(m.selectedFriendlyUnitIdx, unit);
  EXPECT_TRUE(m.forwardTimer->running());
  EXPECT_EQ(ui.coinsText()->text(), Utilities::applyCommas(10000));
  EXPECT_EQ(GameData::hero.strength, strength + 1);
}

// A battle at 1280 x 720 on the player's turn, entered with no point to spend and no coins, its hero screen
// opened by the HUD's upgrade button.
class HeroScreenOverBattle : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(h.enterBattle());
    ASSERT_TRUE(h.waitForScene());
    m = BattleHarness::model();
    ASSERT_TRUE(h.runUntil([this] { return !m->unitsMoving && m->heroTurn && m->enableAbilities; }, 3000));
    ui = BattleHarness::view()->ui.get();
    m->forwardTimer->start();
    m->showUpgradeBtn = true;
    m->updateView();
    h.tap(*ui->upgradeButton());
    hero = dynamic_cast<HeroView*>(ui->view());
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(h.runUntil([this] { return hero->backButton() != nullptr; }, 600));
    ms(300);
  }
  void TearDown() override { BattleShop::loadingCircle = nullptr; }

  void ms(double t) { h.engine->runtime().advanceTime(t); }
  // The attribute window of that "+" open, one point asked for.
  AttributeUpgradeView& askForAPoint(int attribute) {
    h.tap(*hero->plusButton(attribute));
    ms(500);
    h.tap(*hero->window()->upArrow());
    return *hero->window();
  }
  // With QUORRIN_SCREENS set, the screen as it stands, for a person to look at.
  void picture(const std::string& name) {
    if (const char* folder = std::getenv("QUORRIN_SCREENS"); folder && *folder) h.writePicture(folder, name);
  }
  void closeAndSettle(const engine::DisplayObject& button) {
    h.tap(button);
    ms(500);
    h.frames(2);
  }

  BattleHarness h{1280, 720, menutest::savedRecord([] {
                    GameData::hero.points = 0;
                    GameData::coins = 0;
                  })};
  GameModel* m = nullptr;
  GameUIView* ui = nullptr;
  HeroView* hero = nullptr;
};

// Get Coins opens the shop over the hero screen, as the ability power window does: the loading circle
// until the shop has drawn, the battle paused all along, and the shop's back leads into the hero screen,
// where the coins bought there buy the point.
TEST_F(HeroScreenOverBattle, GetCoinsOpensTheShopAndComesBackIntoTheHeroScreen) {
  AttributeUpgradeView& buy = askForAPoint(0);
  ASSERT_TRUE(buy.getCoinsButton()->visible()) << "one point is more than the coins pay for";
  std::vector<std::pair<bool, bool>> circle;  // (shown, shop drawn)
  BattleShop::loadingCircle = [&](bool show) {
    circle.emplace_back(show, hero->shop() && hero->shop()->drawn());
    ui->showLoadingCircle(show);
  };
  h.tap(*buy.getCoinsButton());
  ASSERT_NE(hero->shop(), nullptr) << "the shop opens over the hero screen";
  EXPECT_EQ(ui->viewKind(), GameUIView::Window::Hero);
  BuyView* shop = hero->shop().get();
  ASSERT_TRUE(h.runUntil([shop] { return shop->drawn(); }, 600));
  ASSERT_EQ(circle.size(), 2u);
  EXPECT_EQ(circle[0], std::make_pair(true, false)) << "shown before the shop is there";
  EXPECT_FALSE(circle[1].first);
  EXPECT_FALSE(ui->loadingCircle->visible());
  EXPECT_TRUE(shop->overBattle());
  EXPECT_TRUE(m->gamePaused());
  EXPECT_FALSE(m->forwardTimer->running());
  h.frames(30);
  EXPECT_EQ(hero->window(), nullptr) << "the attribute window has closed behind the shop";
  picture("hero-over-battle-shop");

  // A coin pack, its confirmation closed, then the shop's back.
  h.tap(*shop->rowButton(3));
  h.frames(30);
  EXPECT_EQ(GameData::coins, 10000);
  h.tapAt({40, 700}, 30);
  ASSERT_EQ(shop->window(), nullptr);
  h.tap(*shop->backButton());
  ms(300);
  h.frames(2);
  EXPECT_EQ(hero->shop(), nullptr);
  EXPECT_EQ(ui->view(), hero) << "the shop closes into the hero screen";
  EXPECT_TRUE(m->gamePaused());
  EXPECT_FALSE(ui->loadingCircle->visible());
  EXPECT_EQ(hero->coinCount()->text(), "10,000");
  picture("hero-over-battle-after-shop");

  // The coins now buy the point; the hero screen's back leads into the battle.
  AttributeUpgradeView& again = askForAPoint(1);
  ASSERT_TRUE(again.acceptButton()->visible());
  closeAndSettle(*again.acceptButton());
  EXPECT_EQ(GameData::hero.points, 1);
  EXPECT_EQ(GameData::coins, 10000 - GameData::ATTRIBUTE_POINTS_COST);
  closeAndSettle(*hero->backButton());
  EXPECT_EQ(ui->view(), nullptr);
  EXPECT_FALSE(m->gamePaused());
  EXPECT_TRUE(m->forwardTimer->running());
  EXPECT_EQ(ui->coinsText()->text(), Utilities::applyCommas(GameData::coins));
}

// The back key with the shop open over the hero screen closes the shop alone; pressed again, the hero
// screen, and the battle runs on.
TEST_F(HeroScreenOverBattle, TheBackKeyInTheShopLeadsBackIntoTheHeroScreen) {
  h.tap(*askForAPoint(2).getCoinsButton());
  ASSERT_NE(hero->shop(), nullptr);
  BuyView* shop = hero->shop().get();
  ASSERT_TRUE(h.runUntil([shop] { return shop->drawn(); }, 600));
  h.frames(30);
  h.backKey();
  ms(300);
  h.frames(2);
  EXPECT_EQ(hero->shop(), nullptr);
  EXPECT_EQ(ui->view(), hero);
  EXPECT_EQ(ui->windowsHeld(), 1u) << "no pause window over it";
  EXPECT_TRUE(m->gamePaused());
  h.backKey();
  ms(300);
  h.frames(2);
  EXPECT_EQ(ui->view(), nullptr);
  EXPECT_FALSE(m->gamePaused());
}

}  // namespace
