/*
 * Boots the whole game headless for each test and drives the hero screen by taps, held touches and
 * the back key, then checks what the views show against GameData and the saved record. The "+"
 * buttons open one window with two forms: it spends a point while there is one, and sells points
 * for coins when there is none. Waits are counted in frames of a manual clock, so the timing
 * checks are exact. The last test puts the screen over a battle instead of inside the menu.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "game/mvc/view/AttributeUpgradeView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/QuitView.h"
#include "game/utils/Numbers.h"
#include "tests/game/MenuHarness.h"

using namespace quorrin;
using menutest::MenuHarness;

namespace {
// Holds helpers and no state: each test builds its own MenuHarness, so points, coins and the saved
// record start afresh.
class HeroViewTest : public ::testing::Test {
protected:
  HeroView& heroScreen(MenuHarness& h) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a reference.
    EXPECT_TRUE(h.bootToHero());
    return *dynamic_cast<HeroView*>(h.menu()->subView().get());
  }
  // Opens the window by the "+" of one attribute and lets it finish opening.
  AttributeUpgradeView& openWindow(MenuHarness& h, HeroView& hero, int attribute) {
    h.tap(*hero.plusButton(attribute), 15);
    EXPECT_NE(hero.window(), nullptr);
    return *hero.window();
  }
  void closeWindow(MenuHarness& h, HeroView& hero) {
    h.tap(*hero.window()->cancelButton(), 20);
    EXPECT_EQ(hero.window(), nullptr);
  }
};
}  // namespace

TEST_F(HeroViewTest, BarsButtonsAndPointsStandWhereTheLayoutSays) {
  MenuHarness h;
  HeroView& hero = heroScreen(h);
  const engine::Rectangle frame = MainModel::instance->mainViewFrame;
  const auto block = hero.barBlock()->getBounds(nullptr);
  const auto image = hero.pointsImage()->getBounds(nullptr);
  // One quarter of the free width stands left of the bars and one between bars and image, which
  // leaves two on the right. With widths of 400 and 120 the gap would be 200 / 4 = 50.
  const double gap = (720 - block.width - image.width) / 4;
  EXPECT_NEAR(block.x, gap, 0.5);
  EXPECT_NEAR(image.x - block.right(), gap, 1);
  EXPECT_NEAR(block.y + block.height / 2, frame.y + frame.height / 2, 0.5);
  EXPECT_NEAR(image.y + image.height / 2, block.y + block.height / 4, 0.5);
  // Each bar overlaps the one above by 2 px; "+" right edge at 96 %, value centred at 68 % of the bar.
  const double spacing = Assets::getTexture("StrengthBar")->height() - 2;
  double previousCentre = 0;
  for (int i = 0; i < HeroView::ATTRIBUTE_COUNT; ++i) {
    // Measured in the bar block's own space, so the block's place on the stage drops out of the
    // checks below.
    const auto plus = hero.plusButton(i)->getBounds(hero.barBlock().get());
    const double barW = block.width;
    EXPECT_NEAR(plus.right(), Numbers::roundHalfUp(barW * 0.96), 0.5) << i;
    const auto value = hero.valueText(i)->getBounds(hero.barBlock().get());
    EXPECT_NEAR(value.x + value.width / 2, barW * 0.68, 1) << i;
    EXPECT_EQ(hero.valueText(i)->text(), "1");
    const double centre = plus.y + plus.height / 2;
    // `spacing + 2` is the full bar height. For a bar 102 px high the spacing is 100, so the
    // centres fall at 47, 147, 247 and so on.
    EXPECT_NEAR(centre, Numbers::roundHalfUp(spacing * i + (spacing + 2) * 0.465), 0.5) << i;
    if (i > 0) {
      EXPECT_NEAR(centre - previousCentre, spacing, 0.5) << i;
    }
    previousCentre = centre;
  }
  EXPECT_EQ(hero.pointsText()->text(), "0");
  EXPECT_TRUE(h.menu()->tab(MainView::AREA_TAB)->touchable());
}

TEST_F(HeroViewTest, SpendingTheLastPointShowsAtOnceAndTheNextPlusSellsPoints) {
  MenuHarness h;
  HeroView& hero = heroScreen(h);
  GameData::hero.points = 1;
  // Setting the points in GameData tells no view; this dispatch does.
  hero.model()->updateView();
  AttributeUpgradeView& spend = openWindow(h, hero, 2);
  EXPECT_FALSE(spend.buyForm());
  EXPECT_EQ(spend.attribute(), "INTELLECT");
  EXPECT_EQ(h.plays("Screen fade in"), 1);
  h.tap(*spend.acceptButton());
  EXPECT_EQ(h.plays("Upgrade click"), 1);
  EXPECT_EQ(GameData::hero.intellect, 2);
  EXPECT_EQ(GameData::hero.points, 0);
  EXPECT_EQ(hero.valueText(2)->text(), "2");
  EXPECT_EQ(hero.pointsText()->text(), "0");
  EXPECT_EQ(GameData::storage()->load(GameData::RECORD_NAME).record["hero"]["intellect"], 2);
  // The checks above ran while the window was still there. After these frames it is gone, so
  // `spend` must not be used again.
  h.frames(20);
  ASSERT_EQ(hero.window(), nullptr);

  // With no point left every "+" opens the buy form, whichever attribute it belongs to.
  AttributeUpgradeView& buy = openWindow(h, hero, 0);
  EXPECT_TRUE(buy.buyForm());
  EXPECT_EQ(buy.amountText()->text(), "0");
  EXPECT_EQ(buy.costText()->text(), "0");
  EXPECT_FALSE(buy.questionText()->visible());
  EXPECT_DOUBLE_EQ(buy.acceptButton()->alpha(), 0.5);
  EXPECT_FALSE(buy.acceptButton()->touchable());
  EXPECT_FALSE(buy.getCoinsButton()->visible());
}

TEST_F(HeroViewTest, HoldingAnArrowStepsAtTheCadenceAndStopsAt999) {
  MenuHarness h;
  HeroView& hero = heroScreen(h);
  AttributeUpgradeView& buy = openWindow(h, hero, 1);
  ASSERT_TRUE(buy.buyForm());

  // Frames counted from the one in which the finger goes down.
  std::vector<int> steps;
  int touch = h.pressTouch(*buy.upArrow());
  int last = buy.pointsAmount;
  // The press itself has to make the first step. The loop can't see it, but the total of 9 below
  // proves it: eight steps in the loop and this one.
  steps.push_back(0);
  for (int frame = 1; frame <= 90; ++frame) {
    h.frames(1);
    if (buy.pointsAmount != last) steps.push_back(frame);
    last = buy.pointsAmount;
  }
  h.releaseTouch(touch, *buy.upArrow());
  // The gaps between steps shrink from 30 frames to 21, 14, 9, 6 and 4, then stay at 3.
  EXPECT_EQ(steps, (std::vector<int>{0, 30, 51, 65, 74, 80, 84, 87, 90}));
  EXPECT_EQ(buy.pointsAmount, 9);
  h.frames(40);
  EXPECT_EQ(buy.pointsAmount, 9);  // released: no more steps

  // Two steps below the limit: the press gives 998 and frame 30 gives 999, so the remaining 90
  // frames of holding must change nothing.
  buy.pointsAmount = 997;
  touch = h.pressTouch(*buy.upArrow());
  h.frames(120);
  h.releaseTouch(touch, *buy.upArrow());
  EXPECT_EQ(buy.pointsAmount, 999);
  EXPECT_EQ(buy.amountText()->text(), "999");
  // 999 points at 500 coins each.
  EXPECT_EQ(buy.costText()->text(), "499,500");
  EXPECT_EQ(buy.questionText()->text(), "You don't have enough coins!");
  EXPECT_FALSE(buy.acceptButton()->visible());
  EXPECT_TRUE(buy.getCoinsButton()->visible());
}

TEST_F(HeroViewTest, CoinsThatJustCoverTheCostBuyThePoints) {
  MenuHarness h;
  HeroView& hero = heroScreen(h);
  // Exactly the price of two points, so a check that wanted more coins than the cost would fail
  // here.
  GameData::coins = 1000;
  AttributeUpgradeView& buy = openWindow(h, hero, 3);
  h.tap(*buy.upArrow());
  h.tap(*buy.upArrow());
  EXPECT_EQ(buy.costText()->text(), "1,000");
  EXPECT_EQ(buy.questionText()->text(), "Do you want to spend coins for attribute points?");
  EXPECT_TRUE(buy.acceptButton()->touchable());
  EXPECT_DOUBLE_EQ(buy.acceptButton()->alpha(), 1);

  h.tap(*buy.downArrow());
  h.tap(*buy.downArrow());
  h.tap(*buy.downArrow());  // held at 0
  EXPECT_EQ(buy.pointsAmount, 0);
  EXPECT_FALSE(buy.questionText()->visible());
  EXPECT_FALSE(buy.acceptButton()->touchable());
  EXPECT_DOUBLE_EQ(buy.acceptButton()->alpha(), 0.5);

  h.tap(*buy.upArrow());
  h.tap(*buy.upArrow());
  // Buying plays "Play click", while spending a point plays "Upgrade click".
  h.tap(*buy.acceptButton());
  EXPECT_EQ(h.plays("Play click"), 1);
  EXPECT_EQ(GameData::hero.points, 2);
  EXPECT_EQ(GameData::coins, 0);
  EXPECT_EQ(hero.pointsText()->text(), "2");
  EXPECT_EQ(h.menu()->coinCount()->text(), "0");  // the top bar follows
  const auto record = GameData::storage()->load(GameData::RECORD_NAME).record;
  EXPECT_EQ(record["savedCoins"], 0);
  EXPECT_EQ(record["hero"]["points"], 2);
}

TEST_F(HeroViewTest, TheBackKeyClosesOnlyTheWindowAndOnce) {
  MenuHarness h;
  HeroView& hero = heroScreen(h);
  openWindow(h, hero, 0);
  h.backKey();
  // backKey() runs a single frame, so the window is still on its way out here.
  ASSERT_NE(hero.window(), nullptr);
  EXPECT_TRUE(hero.window()->isClosing());
  // True means the key was used up. Were it false, the menu could take the second press as its own
  // and open the quit window.
  EXPECT_TRUE(hero.goBack());  // pressed again while it closes
  h.frames(20);
  EXPECT_EQ(hero.window(), nullptr);
  EXPECT_EQ(h.menu()->quitView(), nullptr);
  h.backKey();  // nothing open: the menu's quit window
  EXPECT_NE(h.menu()->quitView(), nullptr);
}

TEST_F(HeroViewTest, GetCoinsLeadsToTheShopWithTheWindowGoingWithTheScreen) {
  MenuHarness h;
  HeroView& hero = heroScreen(h);
  AttributeUpgradeView& buy = openWindow(h, hero, 0);
  h.tap(*buy.upArrow());
  // A single point already costs more than the new record's coins, so the shop button shows.
  ASSERT_TRUE(buy.getCoinsButton()->visible());
  h.tap(*buy.getCoinsButton());
  ASSERT_TRUE(h.waitForScreen(Game::BUY_VIEW));
  // The hero screen's assets are released with it, so `hero` and `buy` must not be used from here
  // on.
  EXPECT_EQ(Assets::heroAssets, nullptr);
}

TEST_F(HeroViewTest, OverABattleTheBackKeyFadesTheScreenOutAndResumesOnce) {
  MenuHarness h;
  ASSERT_TRUE(h.bootToHero());
  Game::instance->changeState(Game::GAME_STATE);
  ASSERT_TRUE(h.runUntil([] { return Game::currentState == Game::GAME_STATE; }));
  // The header's coin picture is battle art: the battle's atlas alone stands in for its groups.
  auto battleArt = std::make_shared<engine::AssetManager>("game", Assets::atlasScale);
  battleArt->enqueue(Assets::baseDir / "Assets/Atlases/Game" / Assets::atlasPostfix);
  battleArt->loadQueue();
  ASSERT_TRUE(h.runUntil([&] { return !battleArt->isLoading(); }, 600));
  // Has to be in place before the HeroView is made, since its header draws from this art.
  Assets::gameAssets = battleArt;
  int resumed = 0;
  HeroView::closeOverBattle = [&] { ++resumed; };
  auto hero = std::make_shared<HeroView>();
  Game::instance->baseLayer->addChild(hero);
  ASSERT_TRUE(h.runUntil([&] { return hero->backButton() != nullptr && hero->alpha() == 1.0; }, 600));
  EXPECT_TRUE(hero->overBattle());
  // Two back keys and a tap on the back button ask three times to leave; the battle may resume
  // only once.
  EXPECT_TRUE(hero->goBack());
  EXPECT_TRUE(hero->goBack());
  h.tap(*hero->backButton(), 20);
  EXPECT_EQ(resumed, 1);
  EXPECT_DOUBLE_EQ(hero->alpha(), 0);
  // The test added the screen to the base layer itself, outside the menu's handling of
  // sub-screens, so it also takes it off.
  Game::instance->baseLayer->removeChild(hero, true);
}
