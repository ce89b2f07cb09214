/*
 * Drives the units screen through the booted game by tapping slots and window buttons, then checks
 * the textures, texts, saved record and static game data that result. Each test calls open()
 * first, because it boots the game, sets the units and fetches the view that the other helpers
 * dereference. Coins and units are written straight into GameData; a test that changes units after
 * opening calls the model's updateView before it looks at the screen again.
 */
#include <gtest/gtest.h>

#include "game/main/Assets.h"
#include "game/mvc/view/SoldierRecruitView.h"
#include "tests/game/MoreScreensKit.h"

using namespace quorrin;
using screenstest::Screens;
using screenstest::textOf;

namespace {
class UnitsScreen : public ::testing::Test {
protected:
  // The units are written after boot and before the tab is tapped, so they are in place when the
  // screen opens.
  void open(std::array<std::int32_t, GameData::UNIT_SLOTS> units = {0, 0, 0, 0}) {
    ASSERT_TRUE(s.boot());
    GameData::units = units;
    s.h.tap(*s.h.menu()->tab(MainView::UNITS_TAB));
    ASSERT_TRUE(s.h.waitForScreen(Game::UNITS_VIEW));
    view = Screens::current<UnitsView>();
    ASSERT_NE(view, nullptr);
  }

  // Returns the window that is open after the tap, or null if the tap opened none. The pointer
  // does not own the window, so fetch it again after a window has been closed.
  SoldierRecruitView* tapSlot(int slot) {
    s.tapAndSettle(*view->slotButton(slot));
    return view->window().get();
  }

  // Both button states must match. The comparison relies on Assets returning an equal texture each
  // time it is asked for the same name.
  bool shows(int slot, const std::string& idle, const std::string& pushed) const {
    return view->slotButton(slot)->upState() == Assets::getTexture(idle) &&
           view->slotButton(slot)->downState() == Assets::getTexture(pushed);
  }

  Screens s;
  UnitsView* view = nullptr;
};
}  // namespace

TEST_F(UnitsScreen, FirstRunOffersSlotZeroOnlyForTwoHundredFifty) {
  open();
  EXPECT_TRUE(shows(0, "RecruitIdle", "RecruitPushed"));
  for (int k = 1; k < 4; ++k) EXPECT_TRUE(shows(k, "EmptySlot", "EmptySlot")) << k;
  EXPECT_EQ(view->recruitSlot, 0);

  for (int k = 1; k < 4; ++k) {
    const std::size_t sounds = s.h.playCount();
    EXPECT_EQ(tapSlot(k), nullptr) << k;
    EXPECT_EQ(s.h.playCount(), sounds) << "an empty slot ignores taps without a sound";
  }
  // Exactly the price of the first recruit, so the purchase must leave 0.
  GameData::coins = 250;
  SoldierRecruitView* window = tapSlot(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(window->titleText()), "RECRUIT STONE THROWER");
  EXPECT_EQ(textOf(window->costLabel()), "Recruit:");
  EXPECT_EQ(textOf(window->costText()), "250");
  EXPECT_EQ(textOf(window->questionText()), "Do you want to recruit stone thrower?");
  ASSERT_NE(window->acceptButton(), nullptr);

  // Counted before the tap, so sounds played earlier do not matter.
  const int upgrades = s.h.plays("Unit upgrade");
  s.h.tap(*window->acceptButton());
  EXPECT_EQ(s.h.plays("Unit upgrade"), upgrades + 1);
  EXPECT_EQ(GameData::coins, 0);
  // One purchase raises slot 0 to level 1, moves the recruit offer on to slot 1 and reaches the
  // saved record without a further step.
  EXPECT_TRUE(shows(0, "Level1Idle", "Level1Pushed"));
  EXPECT_TRUE(shows(1, "RecruitIdle", "RecruitPushed"));
  EXPECT_EQ(view->recruitSlot, 1);
  EXPECT_EQ(s.savedRecord()["units"], nlohmann::json::array({1, 0, 0, 0}));
  EXPECT_EQ(s.savedRecord()["savedCoins"], 0);

  s.h.frames(20);
  window = tapSlot(1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(window->costText()), "1,000");
}

// An upgrade is priced by the soldier's present level: 500 from level 1, 1,000 from 2, 2,000 from
// 3 and 3,000 from 4. Recruiting into an empty slot is priced by the slot instead, as the 10,000
// for slot 3 shows.
TEST_F(UnitsScreen, PricesAndNamesFollowTheLevelWhateverTheSlot) {
  open({1, 2, 3, 4});
  struct Case {
    int slot;
    const char* title;
    const char* cost;
    const char* question;
  };
  // Enough for every case, so each window asks its question instead of reporting too few coins.
  GameData::coins = 1000000;
  for (const Case& c : {Case{0, "UPGRADE TO ARCHER", "500", "Do you want to upgrade to archer?"},
                        Case{1, "UPGRADE TO CROSSBOWMAN", "1,000", "Do you want to upgrade to crossbowman?"},
                        Case{2, "UPGRADE TO GUNNER", "2,000", "Do you want to upgrade to gunner?"},
                        Case{3, "UPGRADE TO CANNONIER", "3,000", "Do you want to upgrade to cannonier?"}}) {
    SoldierRecruitView* window = tapSlot(c.slot);
    ASSERT_NE(window, nullptr) << c.slot;
    EXPECT_EQ(textOf(window->titleText()), c.title);
    EXPECT_EQ(textOf(window->costLabel()), "Upgrade:");
    EXPECT_EQ(textOf(window->costText()), c.cost);
    EXPECT_EQ(textOf(window->questionText()), c.question);
    // Cancelling buys nothing, so the levels stay as set and the next slot is tapped with no
    // window open.
    s.tapAndSettle(*window->cancelButton());
    ASSERT_EQ(view->window(), nullptr);
  }
  GameData::units = {4, 4, 4, 0};
  // GameData was changed behind the view's back; this call makes it work out the recruit slot
  // again, now the first empty one, 3.
  view->model()->updateView();
  EXPECT_EQ(view->recruitSlot, 3);
  SoldierRecruitView* window = tapSlot(3);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(window->costText()), "10,000");
}

TEST_F(UnitsScreen, ExactCoinsOfferAcceptOneLessOffersGetCoins) {
  open({1, 0, 0, 0});
  // The price from level 1 is 500, so this is the lowest amount that still offers the accept
  // button; 499 below offers the get-coins button in its place.
  GameData::coins = 500;
  SoldierRecruitView* window = tapSlot(0);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->acceptButton(), nullptr);
  EXPECT_EQ(window->getCoinsButton(), nullptr);
  s.tapAndSettle(*window->cancelButton());
  GameData::coins = 499;
  window = tapSlot(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(textOf(window->questionText()), "You don't have enough coins!");
  EXPECT_EQ(window->acceptButton(), nullptr);
  ASSERT_NE(window->getCoinsButton(), nullptr);
  s.h.tap(*window->getCoinsButton());
  EXPECT_TRUE(s.h.waitForScreen(Game::BUY_VIEW));
}

TEST_F(UnitsScreen, ATopLevelSlotIgnoresTapsSilently) {
  open({5, 0, 0, 0});
  EXPECT_TRUE(shows(0, "Level5Idle", "Level5Pushed"));
  const std::size_t sounds = s.h.playCount();
  EXPECT_EQ(tapSlot(0), nullptr);
  EXPECT_EQ(s.h.playCount(), sounds);
}

TEST_F(UnitsScreen, TheModelRefusesWhatTheRulesDoNot) {
  open({5, 1, 0, 0});
  // The model repeats the checks itself and does not rely on the view to block a tap. Each refused
  // call returns false and leaves coins and units as they were.
  UnitsModel& model = *view->model();
  GameData::coins = 100000;
  EXPECT_FALSE(model.upgradeSoldier(0, 0)) << "top level";
  // Price and coins would do here; it is the empty slot 2 that blocks slot 3, as slots fill from
  // the left.
  EXPECT_FALSE(model.upgradeSoldier(3, 10000)) << "its left neighbour is empty";
  // The caller passes the price it expects to pay, and it must equal the real one, 500 for a level
  // 1 soldier.
  EXPECT_FALSE(model.upgradeSoldier(1, 0)) << "not this step's price";
  // Slots run from 0 to 3, so 4 and -1 are refused on either side of the range.
  EXPECT_FALSE(model.upgradeSoldier(4, 0));
  EXPECT_FALSE(model.upgradeSoldier(-1, 0));
  GameData::coins = 499;
  EXPECT_FALSE(model.upgradeSoldier(1, 500)) << "coins short";
  EXPECT_EQ(GameData::coins, 499);
  EXPECT_EQ(GameData::units, (std::array<std::int32_t, 4>{5, 1, 0, 0}));
  GameData::coins = 5000;
  // Slot 1 is filled, the price is right and the coins just suffice, so slot 2 goes from empty to
  // level 1.
  EXPECT_TRUE(model.upgradeSoldier(2, 5000));
  EXPECT_EQ(GameData::units[2], 1);
}

TEST_F(UnitsScreen, SlotsStandTenPixelsApartInTheMiddleOfTheFrame) {
  open();
  const engine::Rectangle& frame = MainModel::instance->mainViewFrame;
  for (int k = 0; k < 4; ++k) {
    const engine::Rectangle f = view->slotFrame(k)->getBounds(nullptr);
    const engine::Rectangle b = view->slotButton(k)->getBounds(nullptr);
    // The button's centre sits 2 px left of and above its frame's centre, give or take 1 px.
    EXPECT_NEAR(b.x + b.width / 2, f.x + f.width / 2 - 2, 1) << k;
    EXPECT_NEAR(b.y + b.height / 2, f.y + f.height / 2 - 2, 1) << k;
    if (k > 0) {
      EXPECT_DOUBLE_EQ(f.x - view->slotFrame(k - 1)->getBounds(nullptr).right(), 10) << k;
    }
  }
  const engine::Rectangle row = view->slotRow()->getBounds(nullptr);
  EXPECT_NEAR(row.x + row.width / 2, 362, 1);
  EXPECT_NEAR(row.y + row.height / 2, frame.y + frame.height / 2, 1);
}

TEST_F(UnitsScreen, BackKeyClosesTheWindowThenOpensTheQuitWindow) {
  open();
  ASSERT_NE(tapSlot(0), nullptr);
  // With a window open the key only closes that window; the quit window must wait for the next
  // press.
  s.h.backKey();
  s.h.frames(20);
  EXPECT_EQ(view->window(), nullptr);
  EXPECT_EQ(s.h.menu()->quitView(), nullptr);
  s.h.backKey();
  EXPECT_NE(s.h.menu()->quitView(), nullptr);
}
