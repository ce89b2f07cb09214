// The battle's HUD and its pause window in the real game, headless on the manual clock.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "game/generic/GameData.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AreaCompleteView.h"
#include "game/mvc/view/UnitView.h"
#include "game/interfaces/WindowState.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/PauseView.h"
#include "game/mvc/view/RestartView.h"
#include "game/utils/Numbers.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;
namespace fs = std::filesystem;

namespace {

// Rage (index 0) learnt, so the row has one button.
const auto recordWithRage = menutest::savedRecord([] {
  GameData::heroAbilities[0].level = 1;
});

// A new game is booted for each test. The helpers look up the current view and model on every call
// because a restart replaces them, so a reference from ui() must not be kept across one.
class BattleHud : public ::testing::Test {
protected:
  // Stops at the built scene without waiting for the fade-in, so that a test can still act before
  // it; the others call settle() first.
  void SetUp() override {
    h = std::make_unique<BattleHarness>(720, 480, recordWithRage);
    ASSERT_TRUE(h->enterBattle());
    ASSERT_TRUE(h->waitForScene());
  }

  // The fade-in under way and the army standing at the first fort.
  void settle() {
    auto* m = BattleHarness::model();
    ASSERT_TRUE(h->runUntil(
        [m] { return !m->unitsMoving && m->heroTurn && BattleHarness::view()->loading < 0; }, 2000));
  }

  // Takes milliseconds and adds to the time already passed: ms(250) followed by ms(300) stands at
  // 0.55 s.
  void ms(double t) { h->engine->runtime().advanceTime(t); }
  GameUIView& ui() { return *BattleHarness::view()->ui; }
  GameModel& model() { return *BattleHarness::model(); }
  // Null both when no window is held and when the window held is of another kind, such as the hero
  // screen. Where it matters that nothing at all is open, the tests check ui().view() instead.
  PauseView* pause() { return dynamic_cast<PauseView*>(ui().view()); }
  // Reads the record back from disk rather than from memory, so it shows what was really written.
  // The false argument turns parse exceptions off: a missing or malformed file gives a discarded
  // value.
  nlohmann::json saved() const {
    std::ifstream in(h->home / (std::string(GameData::RECORD_NAME) + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
  }

  std::unique_ptr<BattleHarness> h;
};

// The full bar stands for the larger of the highest cost, 30, and the most power seen so far. The
// fourth marker depends on the current power instead: it is hidden at 0, shown at 45 and hidden
// again at 15, although the scale is still 45 by then.
TEST_F(BattleHud, MarkersStandAtTheCostsAndTheBarNeverShrinks) {
  settle();
  GameData::abilityPower = 0;
  model().updateView();
  const double fillX = ui().powerFillClip()->x();
  const double width = ui().powerFill()->width();
  // The positions below divide by this 30, so a change to the ability costs must be carried into
  // them.
  ASSERT_EQ(ui().maxAbilityPowerCost, 30);
  ASSERT_EQ(ui().markers().size(), 4u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(ui().markers()[k]->x(),
              Numbers::roundHalfUp(fillX + width * GameData::heroAbilities[k].powerCost / 30))
        << k;
    EXPECT_TRUE(ui().markers()[k]->visible()) << k;
  }
  EXPECT_FALSE(ui().markers()[3]->visible()) << "the highest cost's marker waits for more power";

  GameData::abilityPower = 45;
  model().updateView();
  ms(600);
  EXPECT_EQ(ui().totalPower, 45);
  EXPECT_TRUE(ui().markers()[3]->visible());
  EXPECT_EQ(ui().markers()[3]->color(), 0xDD0000u);
  // The scale has grown from 30 to 45, so the marker of cost 30 moves from the bar's end to two
  // thirds of its width.
  EXPECT_EQ(ui().markers()[3]->x(), Numbers::roundHalfUp(fillX + width * 30 / 45));
  EXPECT_DOUBLE_EQ(ui().filledLength(), width);
  EXPECT_EQ(ui().powerText()->text(), "45");

  GameData::abilityPower = 15;
  model().updateView();
  ms(600);
  EXPECT_EQ(ui().totalPower, 45) << "the full bar keeps standing for the most power seen";
  // 15 of the kept 45 is a third; on a scale that had shrunk back to 30 it would be half.
  EXPECT_NEAR(ui().filledLength(), width / 3, 1e-9);
  EXPECT_EQ(ui().powerText()->text(), "15");
  EXPECT_FALSE(ui().markers()[3]->visible());
}

// One cooldown step uncovers (tactics + 3) / 4 parts of the overlay, which is divided into as many
// parts as the cooldown. The number of steps is the quotient rounded up.
TEST_F(BattleHud, CooldownsEndAfterTheirStepsAlsoWhenTheStepDoesNotDivideTheHeight) {
  settle();
  ASSERT_EQ(ui().abilityButtonsCount(), 1);
  GameData::abilityPower = 100;

  // A cast closed with no window held only resets the state.
  model().enableCooldown = true;
  model().abilityCastState = WindowState::CLOSE;
  model().updateView();
  EXPECT_EQ(model().abilityCastState, WindowState::IDLE);
  EXPECT_FALSE(ui().cooldownOverlays()[0]->visible());
  model().pauseState = WindowState::CLOSE;
  model().updateView();
  EXPECT_EQ(model().pauseState, WindowState::IDLE);
  EXPECT_EQ(ui().view(), nullptr);

  struct Case {
    int tactics, cooldown, steps;
  };
  // Tactics 5 gives 2 parts a step, so a cooldown of 25 needs 12.5, hence 13 steps. Tactics 2
  // gives 1.25 a step, and 30 / 1.25 is exactly 24.
  for (Case c : {Case{1, 20, 20}, Case{5, 20, 10}, Case{5, 25, 13}, Case{1, 35, 35}, Case{2, 30, 24}}) {
    GameData::hero.tactics = c.tactics;
    GameData::heroAbilities[0].cooldown = c.cooldown;
    // Set again in each round, since the cast of the round before switched it off.
    model().enableAbilities = true;
    ui().castingAbilityIndex = 0;
    model().abilityCastState = WindowState::OPEN;
    model().updateView();
    // Rage casts as soon as its window is on the screen, which closes it within the same update.
    ASSERT_EQ(ui().view(), nullptr);
    auto& button = *ui().abilityButtons()[0];
    auto& overlay = *ui().cooldownOverlays()[0];
    ASSERT_TRUE(overlay.visible());
    EXPECT_FALSE(model().enableAbilities);
    EXPECT_EQ(button.alpha(), 0.5);
    EXPECT_FALSE(button.touchable());

    // The cast has just switched the abilities off, which could by itself keep the button
    // untouchable. With them on again, and power at 100, the overlay is the only reason left.
    model().enableAbilities = true;
    const double height = overlay.getChildAt(0)->height();
    int steps = 0;
    // The bound of 100 ends the loop with a failed step count, instead of a hang, if the overlay
    // never goes away.
    while (overlay.visible() && steps < 100) {
      // Requested anew before each update, so that one pass of the loop is one cooldown step.
      model().updateCooldown = true;
      model().updateView();
      ++steps;
      if (overlay.visible()) {
        EXPECT_FALSE(button.touchable()) << "covered buttons stay untouchable however much power there is";
        // With tactics 5 and cooldown 25 each step moves the clip by 8% of the height: 96% after
        // 12 steps, and the 13th passes the end and hides the overlay.
        EXPECT_NEAR(overlay.clipRect()->y, height / c.cooldown * (c.tactics + 3) * 0.25 * steps, 1e-6);
      }
    }
    EXPECT_EQ(steps, c.steps) << "tactics " << c.tactics << ", cooldown " << c.cooldown;
    EXPECT_TRUE(button.touchable());
    // Back at 0, so the next case starts from a full overlay.
    EXPECT_EQ(ui().cooldownOffset(0), 0);
  }
}

TEST_F(BattleHud, LevelUpBannerRunsItsTimelineWithOneSound) {
  settle();
  auto& banner = *ui().levelUpBanner();
  // The harness counts plays since the start, so only the difference belongs to this banner.
  const int before = h->plays("Upgrade click");
  model().showLevelUp = true;
  model().updateView();
  // The update takes the request back; left set, it would ask for the banner again on the next
  // update.
  EXPECT_FALSE(model().showLevelUp);
  EXPECT_TRUE(banner.visible());
  ms(250);
  // The banner shrinks into place from its resting scale of 3, so a scale above 1 means the
  // ease-in is still running.
  EXPECT_GT(banner.scale(), 1.0);
  ms(300);  // 0.55 s: eased in
  EXPECT_EQ(banner.scale(), 1.0);
  EXPECT_EQ(banner.alpha(), 1.0);
  ms(1200);  // 1.75 s: still held
  EXPECT_EQ(banner.alpha(), 1.0);
  ms(150);  // 1.9 s: fading
  EXPECT_LT(banner.alpha(), 1.0);
  EXPECT_TRUE(banner.visible());
  ms(150);  // 2.05 s: gone and ready again
  EXPECT_FALSE(banner.visible());
  // Scale 3 and alpha 0 are the values the next level-up starts from.
  EXPECT_EQ(banner.scale(), 3.0);
  EXPECT_EQ(banner.alpha(), 0.0);
  EXPECT_EQ(h->plays("Upgrade click") - before, 1);
}

TEST_F(BattleHud, UpgradeGlowNeverRunsTwiceAtOnce) {
  settle();
  auto& glow = *ui().upgradeGlow();
  // Three separate flags: the button's visibility, whether the pulse goes on repeating, and a
  // request to start it.
  model().showUpgradeBtn = model().upgradeBtnGlowing = model().upgradeBtnGlow = true;
  model().updateView();
  EXPECT_TRUE(ui().upgradeButton()->visible());
  ms(500);
  const double alpha = glow.alpha();
  EXPECT_GT(alpha, 0.5);
  // A second request in the middle of a pulse. A restart would drop the alpha below the value
  // noted above.
  model().upgradeBtnGlow = true;
  model().updateView();
  h->frames(1);
  EXPECT_GE(glow.alpha(), alpha) << "a second start must not restart the pulse";
  ms(2000);
  EXPECT_TRUE(glow.visible()) << "it pulses again while glowing";
  // Clearing this does not cut the pulse short: the one under way runs out, and no other follows.
  // The wait is long enough for that.
  model().upgradeBtnGlowing = false;
  ms(2100);
  EXPECT_FALSE(glow.visible());
  EXPECT_FALSE(ui().glowRunning());
}

TEST_F(BattleHud, BackKeyBeforeTheFadeInDoesNothing) {
  // settle() is left out on purpose, because it waits for loading to fall below 0, the very state
  // this test must come before.
  ASSERT_GE(BattleHarness::view()->loading, 0);
  h->backKey();
  EXPECT_EQ(ui().view(), nullptr);
  EXPECT_FALSE(model().gamePaused());
}

TEST_F(BattleHud, BackKeyOpensAndClosesThePauseWindowOncePerPress) {
  settle();
  h->backKey();
  ASSERT_NE(pause(), nullptr);
  EXPECT_EQ(ui().windowsHeld(), 1u);
  EXPECT_TRUE(model().gamePaused());
  ms(400);
  EXPECT_EQ(pause()->bannerShows(), GameData::ads ? 1 : 0);
  h->backKey();
  ASSERT_NE(pause(), nullptr);
  // A closing window stays held until its fade ends, which is why pause() still finds it here.
  EXPECT_TRUE(pause()->isClosing());
  EXPECT_TRUE(model().gamePaused()) << "the battle resumes at the end of the fade";
  h->backKey();  // during the closing: nothing more
  EXPECT_EQ(ui().windowsHeld(), 1u);
  ms(400);
  EXPECT_EQ(ui().view(), nullptr);
  EXPECT_FALSE(model().gamePaused());
  EXPECT_EQ(model().pauseState, WindowState::IDLE);
}

// The banner call falls between 250 and 350 ms after the tap. The first resume comes at 150 ms,
// before that moment, and the second window is left to pass it.
TEST_F(BattleHud, PauseBannerOnlyAfterTheSlideInAndNeverWhenResumedDuringIt) {
  settle();
  ASSERT_TRUE(GameData::ads);
  h->tap(*ui().pauseButton());
  PauseView* p = pause();
  ASSERT_NE(p, nullptr);
  ms(150);
  EXPECT_EQ(p->bannerShows(), 0);
  h->backKey();  // as resume, during the slide
  ms(600);
  EXPECT_EQ(pause(), nullptr);
  EXPECT_FALSE(model().gamePaused());

  h->tap(*ui().pauseButton());
  // Fetched again, since the first window has left the HUD and the old pointer must not be used.
  p = pause();
  ASSERT_NE(p, nullptr);
  ms(250);
  EXPECT_EQ(p->bannerShows(), 0);
  ms(100);
  EXPECT_EQ(p->bannerShows(), 1);
  h->backKey();
  ms(400);

  // With ads off no banner call is made at any moment.
  GameData::ads = false;
  // With no window held the same key opens the pause window, so no tap is needed.
  h->backKey();
  p = pause();
  ASSERT_NE(p, nullptr);
  ms(400);
  h->tap(*p->restartButton());
  ms(300);
  h->backKey();
  ms(300);
  h->backKey();
  // Read while the window is still fading out, because p must not be used once the HUD has let it
  // go.
  EXPECT_EQ(p->bannerShows(), 0);
  EXPECT_EQ(p->bannerHides(), 0);
  ms(400);
  EXPECT_EQ(pause(), nullptr);
}

TEST_F(BattleHud, CancelReturnsToThePauseWindowAndTheBackKeyClosesOnlyTheTop) {
  settle();
  h->backKey();
  ms(400);
  PauseView* p = pause();
  ASSERT_NE(p, nullptr);
  h->tap(*p->restartButton());
  ASSERT_NE(dynamic_cast<RestartView*>(p->view()), nullptr);
  // Opening a confirmation hides the banner, so each return from one needs a new show.
  EXPECT_EQ(p->bannerHides(), 1);
  ms(300);
  h->backKey();  // closes only the confirmation, as cancel
  h->backKey();  // during its closing: nothing
  ms(300);
  EXPECT_EQ(p->view(), nullptr);
  // The same pointer as before: the window was kept, not closed and opened again.
  ASSERT_EQ(pause(), p) << "the pause window stays open";
  EXPECT_FALSE(p->isClosing());
  // One show after the slide-in and one after the confirmation closed.
  EXPECT_EQ(p->bannerShows(), 2) << "the banner comes back";
  EXPECT_FALSE(model().restartLevel);

  h->tap(*p->stopButton());
  ms(300);
  // Both confirmations are reached through this base class, for restarting as well as for leaving.
  auto* confirm = dynamic_cast<AreaConfirmView*>(p->view());
  ASSERT_NE(confirm, nullptr);
  h->tap(*confirm->cancelButton());
  ms(300);
  EXPECT_EQ(p->view(), nullptr);
  EXPECT_FALSE(model().returnToMenu);
  EXPECT_TRUE(model().gamePaused());
}

TEST_F(BattleHud, RestartAndLeaveSaveAndSwitchState) {
  // Restart must come first: it ends in a new battle that the second round can use, while leaving
  // ends in the menu.
  for (bool leave : {false, true}) {
    settle();
    const std::int32_t firstFort = model().currentFort;
    // A different amount in each round, so that the record saved by the first cannot satisfy the
    // check in the second.
    GameData::coins = leave ? 4321 : 1234;
    h->backKey();
    ms(400);
    PauseView* p = pause();
    ASSERT_NE(p, nullptr);
    h->tap(leave ? *p->stopButton() : *p->restartButton());
    ms(300);
    auto* confirm = dynamic_cast<AreaConfirmView*>(p->view());
    ASSERT_NE(confirm, nullptr);
    // Held weakly: the next battle's view may be built where this one was freed.
    std::weak_ptr<engine::DisplayObject> before = BattleHarness::view()->sharedSelf();
    GameUIView* hud = &ui();
    h->tap(*confirm->confirmButton());
    // Tapped again while the confirmation is still there, to show that a double tap causes no
    // second action.
    h->tap(*confirm->confirmButton());  // acted on once
    ms(250);
    EXPECT_EQ(saved()["savedCoins"], GameData::coins);
    EXPECT_EQ(p->bannerShows(), 1) << "no banner after a confirm";
    // The battle is fading out: the HUD takes no more keys, and both windows stay as they are.
    h->backKey();
    EXPECT_EQ(hud->windowsHeld(), 1u);
    EXPECT_EQ(p->view(), confirm);
    EXPECT_TRUE(model().gamePaused());
    if (leave) {
      ASSERT_TRUE(h->runUntil([] { return Game::currentState == Game::MAIN_STATE; }, 600));
    } else {
      // A view exists from the start of this wait, namely the old one. Only the expired pointer
      // proves that the battle was really replaced.
      ASSERT_TRUE(h->runUntil([&before] { return BattleHarness::view() && before.expired(); }, 600));
      EXPECT_EQ(Game::currentState, Game::GAME_STATE);
      ASSERT_TRUE(h->waitForScene());
      settle();
      EXPECT_EQ(model().currentFort, firstFort) << "a new attempt starts at the first fort";
      EXPECT_EQ(model().totalBattlesWon, 0);
    }
  }
}

}  // namespace

namespace {

TEST_F(BattleHud, HeroScreenOpensOverTheBattleAndTheBackKeyReturnsIntoIt) {
  settle();
  model().showUpgradeBtn = model().upgradeBtnGlowing = model().upgradeBtnGlow = true;
  model().updateView();
  h->tap(*ui().upgradeButton());
  EXPECT_FALSE(model().upgradeBtnGlowing);
  ASSERT_EQ(ui().viewKind(), GameUIView::Window::Hero);
  EXPECT_TRUE(model().gamePaused());
  // The back key is pressed only after the loading circle has gone, so that it meets a finished
  // screen.
  ASSERT_TRUE(h->runUntil([this] { return !ui().loadingCircle->visible(); }, 600))
      << "the screen hides the circle";
  ms(300);
  h->backKey();
  h->backKey();  // while it fades out: nothing more
  ms(300);
  EXPECT_EQ(ui().view(), nullptr) << "no pause window opens behind it";
  EXPECT_FALSE(model().gamePaused());
}

}  // namespace

namespace {

TEST_F(BattleHud, AHorizontalDragOverTheAreaCompleteWindowMovesNothing) {
  settle();
  for (auto* u : model().friendlyUnits) u->model()->kill();
  h->frames(2);
  model().forwardBtnClicked();  // no friendly unit left: the area ends
  h->frames(150);
  auto* window = dynamic_cast<AreaCompleteView*>(ui().view());
  ASSERT_NE(window, nullptr);
  const auto& scene = BattleHarness::view()->sceneLayer;
  // Measured on the screen rather than in the parent, so that a shift of any layer above the
  // window would show too.
  const engine::Point art = window->window()->localToGlobal({0, 0});
  const engine::Point sceneAt{scene->x(), scene->y()};
  // On the window's picture, on a button (dragged off it), and on the darkened battle beside it.
  const engine::Point centre = BattleHarness::centreOf(*window->window());
  // The button's centre is used as a start because the drag then begins as a press on it and has
  // to lose that press on the way.
  for (engine::Point from : {engine::Point{centre.x, centre.y - 40}, BattleHarness::centreOf(*window->menuButton()),
                             engine::Point{10, 10}}) {
    h->drag(from, 180, 6);
    EXPECT_EQ(window->window()->localToGlobal({0, 0}).x, art.x) << from.x << ", " << from.y;
    EXPECT_EQ(window->window()->localToGlobal({0, 0}).y, art.y);
    EXPECT_EQ(scene->x(), sceneAt.x);
    EXPECT_EQ(scene->y(), sceneAt.y);
    EXPECT_FALSE(window->closing()) << "a drag off a button does not press it";
  }
}

}  // namespace
