// The real game from start-up through the menu into a battle, driven by taps and the back key.

#include <gtest/gtest.h>

#include "engine/text/TextField.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/AttributeUpgradeView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/QuitView.h"
#include "game/mvc/view/UnlockAreaView.h"
#include "tests/game/MenuHarness.h"

using namespace quorrin;
using menutest::MenuHarness;
namespace fs = std::filesystem;

namespace {
// A player who has saved exactly the price of "Woods".
const auto recordWithCoins = menutest::savedRecord([] {
  GameData::coins = GameData::levelCosts[1];
});

void expectQuitWindowOpensAndCloses(MenuHarness& h, const char* where) {
  h.backKey();
  ASSERT_NE(h.menu()->quitView(), nullptr) << where;
  h.frames(15);
  h.backKey();
  EXPECT_TRUE(h.menu()->quitView()->isClosing()) << where;
  h.frames(20);
  EXPECT_EQ(h.menu()->quitView(), nullptr) << where;
}

void switchByTab(MenuHarness& h, MainView::Tab tab, int view) {
  h.tap(*h.menu()->tab(tab), 0);
  // Nothing answers the back key while the old screen fades out.
  ASSERT_TRUE(h.menu()->closingSubView());
  h.backKey();
  EXPECT_EQ(h.menu()->quitView(), nullptr);
  ASSERT_TRUE(h.waitForScreen(view)) << view;
}
}  // namespace

TEST(MenuFlow, FromStartUpThroughEveryScreenIntoABattleInTheWoods) {
  MenuHarness h(720, 480, recordWithCoins);

  // The welcome scene, with the title music; its back key asks to quit.
  ASSERT_TRUE(h.bootToWelcome());
  EXPECT_EQ(Game::currentState, Game::MAIN_STATE);
  EXPECT_EQ(Game::currentView, Game::WELCOME_VIEW);
  EXPECT_EQ(MBG::lastTrack(), Music::title);
  expectQuitWindowOpensAndCloses(h, "welcome");

  // Play lands on the hero screen.
  h.tap(*h.menu()->playButton());
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  EXPECT_EQ(h.menu()->screenTitle()->text(), "UPGRADE HERO");
  EXPECT_EQ(h.menu()->coinCount()->text(), "2,000");
  expectQuitWindowOpensAndCloses(h, "hero");

  // The hero's attribute window closes on the back key, and only it.
  auto* hero = dynamic_cast<HeroView*>(h.menu()->subView().get());
  ASSERT_NE(hero, nullptr);
  h.tap(*hero->plusButton(0), 15);
  ASSERT_NE(hero->window(), nullptr);
  EXPECT_TRUE(hero->window()->buyForm());
  h.backKey();
  h.frames(20);
  EXPECT_EQ(hero->window(), nullptr);
  EXPECT_EQ(h.menu()->quitView(), nullptr);

  // Every tab in turn, then back to the hero.
  switchByTab(h, MainView::ABILITIES_TAB, Game::ABILITIES_VIEW);
  expectQuitWindowOpensAndCloses(h, "abilities");
  switchByTab(h, MainView::UNITS_TAB, Game::UNITS_VIEW);
  expectQuitWindowOpensAndCloses(h, "units");
  switchByTab(h, MainView::AREA_TAB, Game::AREA_VIEW);
  expectQuitWindowOpensAndCloses(h, "area");
  auto* area = dynamic_cast<AreaView*>(h.menu()->subView().get());
  h.tap(*area->backButton());  // back where the area screen was opened from
  ASSERT_TRUE(h.waitForScreen(Game::UNITS_VIEW));
  switchByTab(h, MainView::HERO_TAB, Game::HERO_VIEW);

  // The coins and More buttons, each left by the back key.
  h.tap(*h.menu()->coinsButton());
  ASSERT_TRUE(h.waitForScreen(Game::BUY_VIEW));
  EXPECT_EQ(h.menu()->screenTitle()->text(), "GET COINS");
  h.backKey();
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  h.tap(*h.menu()->moreButton());
  ASSERT_TRUE(h.waitForScreen(Game::MORE_VIEW));
  EXPECT_EQ(h.menu()->screenTitle()->text(), "MORE");
  h.backKey();
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  EXPECT_EQ(h.menu()->quitView(), nullptr);

  // The area screen: "Woods" is locked; the back key closes its unlock window.
  switchByTab(h, MainView::AREA_TAB, Game::AREA_VIEW);
  area = dynamic_cast<AreaView*>(h.menu()->subView().get());
  h.drag(MenuHarness::centreOf(*area->levelSprites()[0]->getChildByName("cover")), -300, 6);
  h.frames(180);
  ASSERT_EQ(GameData::selectedLevel, "Woods");
  h.tap(*area->attackButton(), 15);
  ASSERT_NE(area->unlockWindow(), nullptr);
  h.backKey();
  h.frames(20);
  EXPECT_EQ(area->unlockWindow(), nullptr);
  EXPECT_EQ(h.menu()->quitView(), nullptr);

  // Unlocking it takes exactly its cost, is saved at once, and turns the card.
  h.tap(*area->attackButton(), 15);
  ASSERT_NE(area->unlockWindow(), nullptr);
  ASSERT_NE(area->unlockWindow()->acceptButton(), nullptr);
  h.tap(*area->unlockWindow()->acceptButton(), 20);
  EXPECT_EQ(GameData::coins, 0);
  EXPECT_EQ(h.menu()->coinCount()->text(), "0");
  const auto record = engine::LocalStorage(h.home).load(GameData::RECORD_NAME).record;
  EXPECT_EQ(record["savedCoins"], 0);
  EXPECT_EQ(record["savedLevels"][1]["locked"], false);
  const auto& woods = *area->levelSprites()[1];
  EXPECT_TRUE(woods.getChildByName("unlocked")->visible());
  EXPECT_FALSE(woods.getChildByName("locked")->visible());
  std::string battles;
  std::function<void(const engine::DisplayObject&)> find = [&](const engine::DisplayObject& o) {
    if (o.name() == "battles") battles = dynamic_cast<const engine::TextField&>(o).text();
    if (auto* c = dynamic_cast<const engine::DisplayObjectContainer*>(&o))
      for (const auto& child : c->children()) find(*child);
  };
  find(woods);
  EXPECT_EQ(battles, "0/20");

  // Attack: the menu fades out and the battle state comes, in the area attacked.
  h.tap(*area->attackButton());
  EXPECT_EQ(MainView::instance, nullptr);
  ASSERT_TRUE(h.runUntil([] { return Game::currentState == Game::GAME_STATE; }, 120));
  h.frames(2);
  EXPECT_EQ(GameData::selectedLevel, "Woods");
  EXPECT_EQ(GameData::selectedLevelIdx, 1);
  EXPECT_NE(Game::instance->view, nullptr);
  EXPECT_EQ(Assets::mainAssets, nullptr);
  EXPECT_EQ(Assets::areaAssets, nullptr);
  EXPECT_FALSE(h.engine->runtime().exitRequested());
}
