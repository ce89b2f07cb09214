/*
 * Drives the menu's models and controller directly and checks three things after each action: the
 * static game state, the record in storage and the number of updates the main model sent. With no
 * view attached, nothing lowers a flag once it is raised, so the tests can read requests such as
 * closeView or startLevel straight from the model. GameData, Game and the sound players keep
 * static state, which is why the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"
#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/mvc/controller/MainController.h"
#include "game/mvc/model/AreaModel.h"
#include "game/mvc/model/HeroModel.h"
#include "game/mvc/model/MainModel.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "tests/TempFolder.h"

using namespace quorrin;
namespace fs = std::filesystem;

namespace {
// The menu models on their own: no screen, a saved record in a folder of its own.
class MainModelTest : public ::testing::Test {
protected:
  // The fixture's members, the model among them, are built before this runs. The storage has to be
  // in place before a test makes a change that saves.
  void SetUp() override {
    Statics::reset();
    storage = std::make_shared<engine::LocalStorage>(dir);
    GameData::useStorage(storage);
    MSFX::init();
    MBG::init();
    model->addEventListener(Model::UPDATE, [this](engine::Event&) { ++updates; });
  }
  void TearDown() override { Statics::reset(); }
  // Loads the record through the storage instead of reading GameData's statics, so a change that
  // was made but not saved shows up as a failure.
  engine::LocalStorage::Record saved() { return storage->load(GameData::RECORD_NAME).record; }

  testkit::TempFolder dir{"quorrin-menu-model"};
  std::shared_ptr<engine::LocalStorage> storage;
  engine::Runtime runtime{std::make_shared<engine::ManualClock>()};
  std::shared_ptr<MainModel> model = std::make_shared<MainModel>();
  MainController controller{model};
  int updates = 0;
};
}  // namespace

TEST_F(MainModelTest, ChangeViewRemembersTheViewItLeaves) {
  Game::currentView = Game::HERO_VIEW;
  controller.changeView(Game::AREA_VIEW);
  EXPECT_EQ(Game::previousView, Game::HERO_VIEW);
  EXPECT_TRUE(model->closeView);
  EXPECT_EQ(model->openView, Game::AREA_VIEW);
  EXPECT_EQ(updates, 1);
}

TEST_F(MainModelTest, TheControllerTakesOnlyTheBackKeyAndKeepsItFromLeaving) {
  engine::KeyboardEvent other(engine::EventType::KEY_DOWN, engine::Keyboard::ENTER);
  controller.keyPressed(other);
  EXPECT_FALSE(other.isDefaultPrevented());
  EXPECT_FALSE(model->goBack);
  engine::KeyboardEvent back(engine::EventType::KEY_DOWN, engine::Keyboard::BACK);
  controller.keyPressed(back);
  EXPECT_TRUE(back.isDefaultPrevented());
  EXPECT_TRUE(model->goBack);
}

TEST_F(MainModelTest, SoundSwitchesMuteTheirPlayerAndAreSavedAtOnce) {
  controller.musicBtnClicked();
  EXPECT_FALSE(GameData::music);
  EXPECT_TRUE(MBG::muted());
  EXPECT_FALSE(MSFX::muted());
  // Read straight after the click, with no frame run and no separate save call in between.
  EXPECT_EQ(saved()["savedMusic"], false);
  controller.effectsBtnClicked();
  EXPECT_FALSE(GameData::effects);
  EXPECT_TRUE(MSFX::muted());
  EXPECT_EQ(saved()["savedEffects"], false);
  controller.musicBtnClicked();
  EXPECT_TRUE(GameData::music);
  EXPECT_EQ(saved()["savedMusic"], true);
}

TEST_F(MainModelTest, QuitAsksTheRuntimeToEndAfterTheFrame) {
  EXPECT_FALSE(runtime.exitRequested());
  controller.quitGame();
  EXPECT_TRUE(runtime.exitRequested());
}

TEST_F(MainModelTest, TheInstanceNeverOutlivesItsModel) {
  EXPECT_EQ(MainModel::instance, model.get());
  auto second = std::make_shared<MainModel>();
  EXPECT_EQ(MainModel::instance, second.get());
  // Destroying the newest model clears the pointer. It does not fall back to the first one,
  // although that is still alive.
  second.reset();
  EXPECT_EQ(MainModel::instance, nullptr);
}

TEST_F(MainModelTest, AnAreaIsSoldOnlyWhileLockedAndOnlyForEnoughCoins) {
  AreaModel area;
  // Taken after AreaModel is built, so only updates sent by unlockArea() are compared.
  int mainUpdates = updates;
  GameData::selectedLevel = "Woods";
  GameData::selectedLevelIdx = 1;
  // One coin short of the price of 2000: the refusal must leave lock, coins and update count as
  // they were.
  GameData::coins = 1999;
  EXPECT_FALSE(area.unlockArea());
  EXPECT_TRUE(GameData::levels[1].locked);
  EXPECT_EQ(GameData::coins, 1999);
  EXPECT_EQ(updates, mainUpdates);

  GameData::coins = 2000;
  EXPECT_TRUE(area.unlockArea());
  EXPECT_FALSE(GameData::levels[1].locked);
  EXPECT_EQ(GameData::coins, 0);
  EXPECT_EQ(saved()["savedCoins"], 0);
  EXPECT_EQ(saved()["savedLevels"][1]["locked"], false);
  EXPECT_EQ(updates, mainUpdates + 1);  // the top bar's count follows

  // Enough for a second purchase, so only the open lock can be the reason for the refusal.
  GameData::coins = 5000;
  EXPECT_FALSE(area.unlockArea());  // bought already: nothing is taken twice
  EXPECT_EQ(GameData::coins, 5000);
}

TEST_F(MainModelTest, OnceTheAttackIsAcceptedTheSelectionStays) {
  AreaModel area;
  area.selectLevel("Woods");
  EXPECT_EQ(GameData::selectedLevel, "Woods");
  EXPECT_EQ(GameData::selectedLevelIdx, 1);
  // An unknown name leaves both the selected level and its index alone.
  area.selectLevel("Nowhere");
  EXPECT_EQ(GameData::selectedLevel, "Woods");

  // Opened by hand, because areaTouch() starts the battle only for an unlocked area.
  GameData::levels[1].locked = false;
  area.areaTouch();
  EXPECT_TRUE(model->startLevel);
  EXPECT_TRUE(area.attackAccepted);
  area.selectLevel("GrassLand");
  EXPECT_EQ(GameData::selectedLevel, "Woods");
  EXPECT_EQ(GameData::selectedLevelIdx, 1);
}

TEST_F(MainModelTest, ALockedAreaOpensTheWindowInsteadOfTheBattle) {
  AreaModel area;
  area.selectLevel("Woods");
  area.areaTouch();
  EXPECT_EQ(area.areaViewUnlockState, WindowState::OPEN);
  EXPECT_FALSE(model->startLevel);
  EXPECT_FALSE(area.attackAccepted);
}

TEST_F(MainModelTest, HeroPointsAreSpentAndBoughtOnlyWhenThereIsEnough) {
  HeroModel hero;
  // Building the HeroModel is enough to make the hero screen the current view.
  EXPECT_EQ(Game::currentView, Game::HERO_VIEW);
  GameData::hero.points = 0;
  EXPECT_FALSE(hero.useAttributePoint("STRENGTH"));
  EXPECT_EQ(GameData::hero.strength, 1);
  EXPECT_EQ(GameData::hero.points, 0);

  GameData::hero.points = 1;
  // An unknown attribute must not use up the point: the TACTICS call below needs that same one,
  // taking tactics from 1 to 2 and points from 1 to 0.
  EXPECT_FALSE(hero.useAttributePoint("CHARISMA"));
  EXPECT_TRUE(hero.useAttributePoint("TACTICS"));
  EXPECT_EQ(GameData::hero.tactics, 2);
  EXPECT_EQ(GameData::hero.points, 0);
  EXPECT_EQ(saved()["hero"]["tactics"], 2);

  // Three points cost 1500, so this is one coin short. Both the purchase and the bare
  // removeCoins() refuse without taking a part of the sum.
  GameData::coins = 1499;
  EXPECT_FALSE(hero.buyAttributePoints(3));
  EXPECT_FALSE(hero.removeCoins(1500));
  EXPECT_EQ(GameData::hero.points, 0);
  EXPECT_EQ(GameData::coins, 1499);

  GameData::coins = 1500;  // exactly the cost
  int before = updates;
  EXPECT_TRUE(hero.buyAttributePoints(3));
  EXPECT_EQ(GameData::hero.points, 3);
  EXPECT_EQ(GameData::coins, 0);
  EXPECT_EQ(saved()["savedCoins"], 0);
  EXPECT_EQ(saved()["hero"]["points"], 3);
  // Coins and points both change, yet the main model sends a single update for the whole purchase.
  EXPECT_EQ(updates, before + 1);
}
