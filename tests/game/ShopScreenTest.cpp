/*
 * Runs the coin shop inside the booted menu: its layout, what each purchase pays and saves, the
 * confirmation window, and scrolling by drag or slider. The fixture reaches the shop by tapping
 * the coins button, so each of its tests starts there with the view at hand. Taps go through the
 * buttons, while some tests call the model directly to reach a grant without a touch. Coins and
 * the ads flag are static game data, which the checks read beside the view and the saved record.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/generic/GoogleServices.h"
#include "game/main/Assets.h"
#include "game/mvc/view/PurchaseCompleteView.h"
#include "tests/game/MoreScreensKit.h"

using namespace quorrin;
using menutest::MenuHarness;
using screenstest::Screens;
using screenstest::textOf;

namespace {
class ShopScreen : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(s.boot());
    s.h.tap(*s.h.menu()->coinsButton());
    ASSERT_TRUE(s.h.waitForScreen(Game::BUY_VIEW));
    view = Screens::current<BuyView>();
    ASSERT_NE(view, nullptr);
  }

  engine::Point centreOfRow(int row) const { return MenuHarness::centreOf(*view->rowButton(row)); }

  Screens s;
  // Not owned; it points at the screen current after SetUp and must not be used once the menu has
  // moved to another screen.
  BuyView* view = nullptr;
};
}  // namespace

TEST_F(ShopScreen, TenRowsOnAFilmClippedToTheFrame) {
  const char* amounts[] = {"100",    "250",    "5,000",   "10,000",  "20,000",
                           "35,000", "75,000", "140,000", "215,000", "450,000"};
  for (int r = 0; r < BuyModel::ROW_COUNT; ++r) {
    const auto& button = view->rowButton(r);
    // Button names run one behind the rows, from "-1" for row 0 to "8" for row 9. buyCoins takes
    // this number, whereas transactionCompleted and purchasedItemIndex use the row itself.
    EXPECT_EQ(button->name(), std::to_string(r - 1));
    const std::string art = r == 0 ? "Facebook" : r == 1 ? "Free" : std::to_string(r - 1);
    EXPECT_EQ(button->upState(), Assets::getTexture("BuyButtonIdle" + art)) << r;
    EXPECT_EQ(button->downState(), Assets::getTexture("BuyButtonPushed" + art)) << r;
    EXPECT_DOUBLE_EQ(view->rowSprite(r)->y(), r * button->height());
    bool amountShown = false;
    // The amount's place among the children is not fixed here, so every text field in the row is
    // tried; the cast gives null for other children.
    for (int c = 0; c < view->rowSprite(r)->numChildren(); ++c)
      if (auto* text = dynamic_cast<engine::TextField*>(view->rowSprite(r)->getChildAt(c).get()))
        amountShown = amountShown || text->text() == amounts[r];
    EXPECT_TRUE(amountShown) << r;
  }
  const engine::Rectangle& frame = MainModel::instance->mainViewFrame;
  const engine::Rectangle clip = view->clip()->getBounds(nullptr);
  EXPECT_DOUBLE_EQ(clip.height, frame.height);
  EXPECT_DOUBLE_EQ(clip.y, 60 + 10);
  EXPECT_NEAR(clip.x + clip.width / 2, 360, 1);
  const engine::Rectangle slot = view->sliderSlot()->getBounds(nullptr);
  EXPECT_DOUBLE_EQ(slot.x, clip.right() + 10);
  EXPECT_DOUBLE_EQ(view->slider()->getBounds(nullptr).y, slot.y + 1);
  EXPECT_DOUBLE_EQ(view->backButton()->getBounds(nullptr).y, clip.bottom() + 10);
  EXPECT_FALSE(view->rowButton(BuyModel::VIDEO_ROW)->enabled()) << "no video is available";
}

TEST_F(ShopScreen, APackGrantsAtOnceTurnsAdsOffAndSaysSo) {
  // Ads must be on beforehand, or finding them off later would prove nothing.
  ASSERT_TRUE(GameData::ads);
  s.tapAndSettle(*view->rowButton(2));
  EXPECT_EQ(GameData::coins, 5000);
  EXPECT_FALSE(GameData::ads);
  EXPECT_EQ(s.h.menu()->coinCount()->text(), "5,000");
  const auto record = s.savedRecord();
  EXPECT_EQ(record["savedCoins"], 5000);
  EXPECT_EQ(record["savedAds"], false);
  ASSERT_NE(view->window(), nullptr);
  EXPECT_EQ(textOf(view->window()->amountText()), "5,000");
  EXPECT_EQ(view->model()->purchasedItemIndex, 2);

  // A touch anywhere on the window closes it.
  s.h.tapAt({20, 20}, 20);
  EXPECT_EQ(view->window(), nullptr);
}

TEST_F(ShopScreen, EachGrantPaysItsOwnRowWhicheverWasChosenLast) {
  s.tapAndSettle(*view->rowButton(3));
  ASSERT_EQ(GameData::coins, 10000);
  s.h.tapAt({20, 20}, 20);
  // The pack just bought turned ads off; they are switched on again so that the like can be seen
  // to leave them alone.
  GameData::ads = true;
  view->model()->rewardFacebookLike();
  EXPECT_EQ(GameData::coins, 10100) << "the like pays 100, not the pack chosen last";
  EXPECT_TRUE(GameData::ads) << "the like is free and leaves ads on";
  EXPECT_EQ(textOf(view->window()->amountText()), "100");
  EXPECT_TRUE(s.savedRecord()["savedFacebookPageLiked"]);
}

TEST_F(ShopScreen, AGrantWhileAConfirmationShowsReplacesIt) {
  view->model()->transactionCompleted(2);
  // A few frames only, so the second grant arrives while the first confirmation is still up.
  s.h.frames(5);
  view->model()->transactionCompleted(3);
  ASSERT_NE(view->window(), nullptr);
  EXPECT_EQ(textOf(view->window()->amountText()), "10,000");
  // Time enough for the replaced window to finish closing, when a late close call could wrongly
  // clear the new one.
  s.h.frames(30);
  ASSERT_NE(view->window(), nullptr) << "the replaced window does not take the new one with it";
  s.h.tapAt({20, 20}, 20);
  EXPECT_EQ(view->window(), nullptr);
  // Both grants count although one confirmation was replaced: 5,000 for row 2 and 10,000 for row
  // 3.
  EXPECT_EQ(GameData::coins, 15000);
}

TEST_F(ShopScreen, CoinsStopAtTheWholeNumberMaximum) {
  GameData::coins = std::numeric_limits<std::int32_t>::max() - 10;
  // Number 8 is row 9, worth 450,000. Starting 10 below the maximum, a plain 32-bit sum would
  // overflow; the total stops at 2147483647 instead.
  view->model()->buyCoins(8);
  EXPECT_EQ(GameData::coins, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(s.savedRecord()["savedCoins"], std::numeric_limits<std::int32_t>::max());
}

TEST_F(ShopScreen, TheLikeIsRewardedOnTheNextActivationAndOnceEver) {
  ASSERT_TRUE(Game::rewardFacebookLike) << "the shop model takes the like reward while it lives";
  // Number -1 is the like row. Choosing it just sets a flag, and the reward waits for the next
  // activation.
  view->model()->buyCoins(-1);
  EXPECT_TRUE(Game::clickedFacebookLike);
  EXPECT_EQ(GameData::coins, 0) << "choosing the row pays nothing yet";
  Game::instance->activate();
  EXPECT_FALSE(Game::clickedFacebookLike);
  EXPECT_EQ(GameData::coins, 100);
  s.h.frames(20);
  // Closes the confirmation of the first reward, so that the null window checked below can only
  // mean no second one opened.
  s.h.tapAt({20, 20}, 20);

  view->model()->buyCoins(-1);
  Game::instance->activate();
  EXPECT_EQ(GameData::coins, 100) << "once ever";
  EXPECT_EQ(view->window(), nullptr);

  s.h.tap(*view->backButton());
  ASSERT_TRUE(s.h.waitForScreen(Game::HERO_VIEW));
  EXPECT_FALSE(Game::rewardFacebookLike) << "no shop, no like reward";
  EXPECT_EQ(BuyModel::instance, nullptr);
  EXPECT_EQ(GoogleServices::instance, nullptr) << "nor its facade object";
}

TEST_F(ShopScreen, TheVideoRowFollowsTheVideoAvailability) {
  ASSERT_NE(GoogleServices::instance, nullptr);
  // The last argument carries the availability: true enables the row, false disables it again.
  GoogleServices::instance->dispatchEventWith(GoogleServices::VIDEO_REWARD_AVAILABLE, false, true);
  EXPECT_TRUE(view->rowButton(BuyModel::VIDEO_ROW)->enabled());
  EXPECT_DOUBLE_EQ(view->rowSprite(BuyModel::VIDEO_ROW)->alpha(), 1.0);
  GoogleServices::instance->dispatchEventWith(GoogleServices::VIDEO_REWARD_AVAILABLE, false, false);
  EXPECT_FALSE(view->rowButton(BuyModel::VIDEO_ROW)->enabled());
  // A tap on the disabled row must neither pay nor open a confirmation.
  s.tapAndSettle(*view->rowButton(BuyModel::VIDEO_ROW));
  EXPECT_EQ(view->window(), nullptr);
  EXPECT_EQ(GameData::coins, 0);
}

TEST(ShopFilm, FractionNeverDividesByZeroNorLeavesItsRange) {
  struct Case {
    double destination, film, clip, fraction;
  };
  // A film of 530 in a clip of 275 can travel 255, so -127.5 gives 0.5, and -600 is held at 1. A
  // film no taller than its clip has no travel and gives 0 instead of a division by zero or a
  // negative span.
  for (const Case& c :
       {Case{0, 530, 275, 0}, Case{-255, 530, 275, 1}, Case{-127.5, 530, 275, 0.5}, Case{-600, 530, 275, 1},
        Case{10, 530, 275, 0}, Case{0, 275, 275, 0}, Case{-5, 200, 275, 0}})
    EXPECT_DOUBLE_EQ(BuyView::filmFraction(c.destination, c.film, c.clip), c.fraction)
        << c.destination << " " << c.film << " " << c.clip;
}

TEST_F(ShopScreen, AShortDragChoosesItsRowALongOneMovesTheFilmOnly) {
  const double sensitivity = GameData::DRAG_SENSITIVITY_Y;
  // A negative distance drags upwards. Staying 5 short of the threshold leaves this a tap, which
  // buys row 2 for 5,000.
  s.drag(centreOfRow(2), 0, -(sensitivity - 5), 3);
  EXPECT_EQ(GameData::coins, 5000) << "a drag shorter than the threshold is a tap";
  s.h.frames(20);
  s.h.tapAt({20, 20}, 20);

  // Past the threshold the touch becomes a scroll, so row 3 adds nothing to the 5,000 already
  // held.
  s.drag(centreOfRow(3), 0, -(sensitivity + 40), 4);
  EXPECT_EQ(GameData::coins, 5000) << "the touch that moved the film chose nothing";
  EXPECT_DOUBLE_EQ(view->filmDestination(), -(sensitivity + 40)) << "the film follows the whole drag";
  // The destination is set at once but the film eases towards it, so its position is read after 60
  // frames.
  s.h.frames(60);
  EXPECT_NEAR(view->film()->y(), -(sensitivity + 40), 0.01);
}

TEST_F(ShopScreen, TheFilmAndTheSliderStayWithinTheirBounds) {
  // The film can move up by the part of its height that the clip does not show; a travel of zero
  // would make the bounds below meaningless.
  const double travel = view->film()->height() - view->clip()->getBounds(nullptr).height;
  ASSERT_GT(travel, 0);
  s.drag(centreOfRow(1), 0, 200, 5);
  EXPECT_DOUBLE_EQ(view->filmDestination(), 0);
  EXPECT_DOUBLE_EQ(view->slider()->y(), view->sliderTopLimit());

  // Far more than the travel, so the destination must stop at its lower bound and take the slider
  // to the bottom of its slot.
  s.drag(centreOfRow(2), 0, -2000, 10);
  EXPECT_DOUBLE_EQ(view->filmDestination(), -travel);
  EXPECT_DOUBLE_EQ(view->slider()->y(), view->sliderBottomLimit());

  // The slider drags the film back: halfway down its slot is halfway down the film.
  const double span = view->sliderBottomLimit() - view->sliderTopLimit();
  // The slider starts at the bottom and moves against the film: half its span upwards gives
  // fraction 0.5, which puts the film at half its travel.
  s.drag(MenuHarness::centreOf(*view->slider()), 0, -span / 2, 4);
  EXPECT_NEAR(view->slider()->y(), view->sliderTopLimit() + span / 2, 1e-6);
  EXPECT_NEAR(view->filmDestination(), -travel / 2, 1e-6);
  s.drag(MenuHarness::centreOf(*view->slider()), 0, -1000, 4);
  EXPECT_DOUBLE_EQ(view->slider()->y(), view->sliderTopLimit());
  EXPECT_DOUBLE_EQ(view->filmDestination(), 0);
}

TEST_F(ShopScreen, BackKeyClosesOnlyTheConfirmationThenGoesBack) {
  // Number 1 buys row 2 and opens its confirmation, which takes the first back key; the second one
  // reaches the shop.
  view->model()->buyCoins(1);
  s.h.frames(20);
  ASSERT_NE(view->window(), nullptr);
  s.h.backKey();
  s.h.frames(20);
  EXPECT_EQ(view->window(), nullptr);
  EXPECT_EQ(Game::currentView, Game::BUY_VIEW);
  s.h.backKey();
  EXPECT_TRUE(s.h.waitForScreen(Game::HERO_VIEW)) << "the shop was opened from the hero screen";
}

TEST_F(ShopScreen, OpenedFromTheMoreScreenItsBackLeadsToTheHeroScreen) {
  // The path is hero screen, shop, More screen, shop. Back from the second shop still leads to the
  // hero screen and not to the More screen it was opened from.
  s.h.tap(*s.h.menu()->moreButton());
  ASSERT_TRUE(s.h.waitForScreen(Game::MORE_VIEW));
  s.h.tap(*s.h.menu()->coinsButton());
  ASSERT_TRUE(s.h.waitForScreen(Game::BUY_VIEW));
  // Fetched anew, because the fixture's pointer belongs to the shop that was left.
  auto* shop = Screens::current<BuyView>();
  ASSERT_NE(shop, nullptr);
  s.h.tap(*shop->backButton());
  ASSERT_TRUE(s.h.waitForScreen(Game::HERO_VIEW));
  EXPECT_EQ(s.h.menu()->selectedTab(), MainView::HERO_TAB);
  EXPECT_EQ(Assets::buyAssets, nullptr) << "the shop group goes with its screen";
}
