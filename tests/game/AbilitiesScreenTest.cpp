/*
 * Plays through the abilities screen of a booted game by simulated taps and checks its buttons,
 * upgrade window, coins and saved record. SetUp boots the game and taps its way to the screen; the
 * tests then set the static GameData directly, open a window and compare what is shown with what
 * the model stored. Some tests skip the window and call the model to check costs and refusals.
 * Frames must be run after closing a window, since it stays until its closing has finished.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/main/Assets.h"
#include "game/mvc/view/AbilityUpgradeView.h"
#include "game/mvc/view/QuitView.h"
#include "tests/game/MoreScreensKit.h"

using namespace quorrin;
using screenstest::Screens;
using screenstest::textOf;

namespace {
class AbilitiesScreen : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed assertion in SetUp keeps the test body from running, so the tests can use view
    // without checking it.
    ASSERT_TRUE(s.boot());
    s.h.tap(*s.h.menu()->tab(MainView::ABILITIES_TAB));
    ASSERT_TRUE(s.h.waitForScreen(Game::ABILITIES_VIEW));
    view = Screens::current<AbilitiesView>();
    ASSERT_NE(view, nullptr);
  }

  // Returns a bare pointer that is good just while the window is open. After closing, call this
  // again rather than reuse the old pointer.
  AbilityUpgradeView* openWindow(int ability) {
    s.tapAndSettle(*view->abilityButton(ability));
    return view->window().get();
  }

  bool shows(int ability, const std::string& art) const {
    // Compares with the texture that Assets hands out for the name, so it tells which art is on
    // the button, not how it looks.
    return view->abilityButton(ability)->upState() == Assets::getTexture(art);
  }

  Screens s;
  AbilitiesView* view = nullptr;
};
}  // namespace

TEST_F(AbilitiesScreen, FirstRunShowsFourGreyButtonsInACentredRow) {
  const engine::Rectangle& frame = MainModel::instance->mainViewFrame;
  double previous = 0;
  for (int i = 0; i < AbilitiesModel::ABILITY_COUNT; ++i) {
    EXPECT_TRUE(shows(i, std::string(AbilitiesView::ART[i]) + "Gray")) << i;
    EXPECT_FALSE(view->levelBadge(i)->visible()) << i;
    const engine::Rectangle b = view->abilityButton(i)->getBounds(nullptr);
    const double centre = b.x + b.width / 2;
    if (i > 0) {
      // Neighbouring centres stand 0.23 of the 720 px width apart, about 165.6 px; a tolerance of
      // 1 px leaves room for rounded positions.
      EXPECT_NEAR(centre - previous, 0.23 * 720, 1) << i;
    }
    previous = centre;
    EXPECT_NEAR(b.y + b.height / 2, frame.y + frame.height / 2, 1) << i;
  }
  const engine::Rectangle row = view->abilityGroup(0)->parent()->getBounds(nullptr);
  EXPECT_NEAR(row.x + row.width / 2, 360, 1);
  // The badge stands 12 px right of and below the button's top-left corner.
  const engine::Rectangle button = view->abilityButton(0)->getBounds(nullptr);
  const engine::Rectangle badge = view->levelBadge(0)->getBounds(nullptr);
  EXPECT_DOUBLE_EQ(badge.x - button.x, 12);
  EXPECT_DOUBLE_EQ(badge.y - button.y, 12);
}

TEST_F(AbilitiesScreen, LearningRageWithExactlyItsCostTurnsItsButtonAndSavesAtOnce) {
  // Exactly the price of the first level, which tests the boundary: having just enough coins must
  // be enough.
  GameData::coins = 500;
  AbilityUpgradeView* window = openWindow(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(window->titleText()), "RAGE");
  EXPECT_EQ(textOf(window->descriptionText()),
            "Fills the army with rage, increasing the damage inflicted by their shots.");
  EXPECT_EQ(textOf(window->costLabel()), "Learn:");
  EXPECT_EQ(textOf(window->costText()), "500");
  EXPECT_EQ(textOf(window->questionText()), "Do you want to learn the rage ability?");
  ASSERT_NE(window->acceptButton(), nullptr);
  // The window offers either the accept button or the button for getting coins, depending on
  // whether the coins cover the cost.
  EXPECT_EQ(window->getCoinsButton(), nullptr);

  // Counted beforehand, because earlier taps may already have played this sound.
  const int upgradeClicks = s.h.plays("Upgrade click");
  s.h.tap(*window->acceptButton());
  EXPECT_EQ(s.h.plays("Upgrade click"), upgradeClicks + 1);
  EXPECT_EQ(GameData::coins, 0);
  EXPECT_TRUE(shows(0, "Rage"));
  EXPECT_TRUE(view->levelBadge(0)->visible());
  EXPECT_EQ(textOf(view->levelText(0)), "1");
  EXPECT_EQ(s.h.menu()->coinCount()->text(), "0");
  // The saved record is read right after the tap, with no further frames and no change of screen.
  // It already holds the new level and the price of the next one, 500 * 2 = 1000.
  const auto record = s.savedRecord();
  EXPECT_EQ(record["savedCoins"], 0);
  EXPECT_EQ(record["heroAbilities"][0]["level"], 1);
  EXPECT_EQ(record["heroAbilities"][0]["cost"], 1000);

  s.h.frames(20);
  EXPECT_EQ(view->window(), nullptr) << "the window is gone once it has closed";
  // One coin short of the 1,000 now needed, so the refusal is tested right at its limit.
  GameData::coins = 999;
  window = openWindow(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(window->costLabel()), "Upgrade:");
  EXPECT_EQ(textOf(window->costText()), "1,000");
  EXPECT_EQ(textOf(window->questionText()), "You don't have enough coins!");
  EXPECT_EQ(window->acceptButton(), nullptr);
  EXPECT_NE(window->getCoinsButton(), nullptr);
}

TEST_F(AbilitiesScreen, UpgradeQuestionNamesTheAbilityInLowerCase) {
  // Sets the record by hand, level and cost together, because the cost is stored and does not
  // follow from changing the level. 9000 is what level 2 leads to: 3000 * 3.
  GameData::heroAbilities[2].level = 2;
  GameData::heroAbilities[2].cost = 9000;
  GameData::coins = 9000;
  AbilityUpgradeView* window = openWindow(2);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(window->questionText()), "Do you want to upgrade the cannonball barrage ability?");
  EXPECT_EQ(textOf(window->costText()), "9,000");
}

TEST_F(AbilitiesScreen, EachLevelCostsOneBaseMoreWithoutEnd) {
  struct Case {
    int ability;
    std::vector<std::int32_t> costs;
  };
  const Case cases[] = {{0, {500, 1000, 1500, 2000, 2500}},
                        {1, {1000, 2000, 3000, 4000}},
                        {2, {3000, 6000, 9000, 12000}},
                        {3, {5000, 10000, 15000, 20000}}};
  for (const Case& c : cases) {
    const char* name = AbilitiesModel::ABILITIES[c.ability];
    for (std::size_t step = 0; step < c.costs.size(); ++step) {
      AbilityRecord* record = AbilitiesModel::getAbilityObject(name);
      ASSERT_NE(record, nullptr);
      // Step n, counted from 0, costs the base price times n + 1; for ability 1 that is 1000,
      // 2000, 3000, 4000.
      ASSERT_EQ(record->cost, c.costs[step]) << name << " step " << step;
      GameData::coins = c.costs[step];
      ASSERT_TRUE(view->model()->upgradeAbility(name));
      EXPECT_EQ(GameData::coins, 0);
      // Read through the pointer fetched before the upgrade, so the model has to change the record
      // in place and not swap it for a new one.
      EXPECT_EQ(record->level, static_cast<std::int32_t>(step) + 1);
    }
  }
  EXPECT_EQ(s.savedRecord()["heroAbilities"][3]["level"], 4);
}

TEST_F(AbilitiesScreen, TheModelRefusesWhatTheCoinsDoNotCover) {
  GameData::coins = 499;
  EXPECT_FALSE(view->model()->upgradeAbility("RAGE"));
  EXPECT_FALSE(view->model()->upgradeAbility("NO SUCH ABILITY"));
  // A refusal must leave coins, level and cost as they were, whether the coins fall short or the
  // name is unknown.
  EXPECT_EQ(GameData::coins, 499);
  EXPECT_EQ(GameData::heroAbilities[0].level, 0);
  EXPECT_EQ(GameData::heroAbilities[0].cost, 500);
}

TEST(AbilitiesCosts, StayWithinTheWholeNumberRange) {
  EXPECT_EQ(AbilitiesModel::costOfStep(0, 0), 500);
  EXPECT_EQ(AbilitiesModel::costOfStep(3, 3), 20000);
  // 5000 times this step count would overflow 32 bits, so the cost stops at the largest value. An
  // index outside the four abilities costs 0.
  EXPECT_EQ(AbilitiesModel::costOfStep(3, std::numeric_limits<std::int32_t>::max()),
            std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(AbilitiesModel::costOfStep(9, 1), 0);
}

TEST_F(AbilitiesScreen, APressedButtonGlowsWithoutShrinking) {
  const auto& button = view->abilityButton(1);
  const double width = button->getBounds(nullptr).width;
  const int touch = s.h.pressTouch(*button);
  ASSERT_NE(view->glow(1), nullptr);
  EXPECT_EQ(view->glow(1)->parent(), view->abilityGroup(1).get());
  EXPECT_EQ(view->abilityGroup(1)->getChildIndex(view->glow(1)), 0) << "behind the button";
  // The blur reaches beyond the button on both sides, hence twice GLOW_BLUR. The glow exists just
  // while the button is held.
  EXPECT_NEAR(view->glow(1)->width(), width + 2 * AbilitiesView::GLOW_BLUR, 1);
  EXPECT_DOUBLE_EQ(button->getBounds(nullptr).width, width);
  EXPECT_DOUBLE_EQ(button->body()->scale(), 1.0);
  s.h.releaseTouch(touch, *button);
  EXPECT_EQ(view->glow(1), nullptr);
  EXPECT_NE(view->window(), nullptr) << "a completed tap opens the window";
}

TEST_F(AbilitiesScreen, AWideLevelIsScaledIntoTheBadge) {
  GameData::heroAbilities[0].level = 123456;
  // Writing to GameData does not redraw anything; the view follows after updateView.
  view->model()->updateView();
  const auto& text = view->levelText(0);
  EXPECT_EQ(text->text(), "123456");
  EXPECT_LT(text->drawnFontSize(), text->fontSize());
  EXPECT_LE(text->textBounds().width, view->levelBadge(0)->width());
}

TEST_F(AbilitiesScreen, BackKeyClosesTheWindowThenOpensTheQuitWindow) {
  ASSERT_NE(openWindow(0), nullptr);
  s.h.backKey();
  EXPECT_TRUE(view->window()->isClosing());
  s.h.frames(20);
  EXPECT_EQ(view->window(), nullptr);
  // The first key press went to the window alone. Just when that is gone does the next one reach
  // the menu.
  EXPECT_EQ(s.h.menu()->quitView(), nullptr);
  s.h.backKey();
  EXPECT_NE(s.h.menu()->quitView(), nullptr);
}

TEST_F(AbilitiesScreen, GetCoinsLeadsToTheShop) {
  AbilityUpgradeView* window = openWindow(3);
  ASSERT_NE(window, nullptr);
  // A fresh game cannot pay the 5,000 for this ability, so the window offers coins.
  ASSERT_NE(window->getCoinsButton(), nullptr);
  s.h.tap(*window->getCoinsButton());
  ASSERT_TRUE(s.h.waitForScreen(Game::BUY_VIEW));
  EXPECT_NE(Screens::current<BuyView>(), nullptr);
  EXPECT_EQ(Assets::abilitiesAssets, nullptr) << "the abilities group goes with its screen";
}
