// The turn flow of a battle through the real game on the manual clock: settling, the forward
// button and its time-outs, the turn order, pause and its timers, levels, the way on to the next
// fort and the area's end.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <fstream>

#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/skeleton/Armature.h"
#include "engine/storage/LocalStorage.h"
#include "game/control/Camera.h"
#include "game/generic/ShowQueue.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;
namespace fs = std::filesystem;

namespace {

const auto recordWithTwoSoldiers = menutest::savedRecord([] {
  GameData::units = {1, 1, 0, 0};
});

GameModel& m() { return *BattleHarness::model(); }

bool everythingAsleep() {
  auto asleep = [](b2Body* body) { return !body || !body->IsAwake(); };
  for (auto* b : m().blocks)
    if (!asleep(b->body())) return false;
  for (auto* u : m().enemyUnits)
    if (!asleep(u->body())) return false;
  for (auto* u : m().friendlyUnits)
    if (!asleep(u->body())) return false;
  return true;
}

// Into the first battle of "GrassLand", the army standing and everything at rest.
void startFirstBattle(BattleHarness& h) {
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  ASSERT_TRUE(h.runUntil([] { return !m().unitsMoving && m().heroTurn; }, 1500));
  ASSERT_TRUE(h.runUntil(everythingAsleep, 1500));
}

// The HUD stops hearing the model, so that the window states it would take up stay as set.
void holdWindowStates() { m().removeEventListenersOf(BattleHarness::view()->ui.get()); }

// Runs frames while keeping one block awake, so that nothing settles; returns the frames run
// until `done` held, or -1.
int framesUntilAwake(BattleHarness& h, const std::function<bool()>& done, int limit) {
  b2Body* restless = m().blocks.front()->body();
  for (int frame = 1; frame <= limit; ++frame) {
    restless->SetAwake(true);
    h.frames(1);
    if (done()) return frame;
  }
  return -1;
}

}  // namespace

TEST(BattleFlow, SettlingEndsOnTheTwentyFirstQuietFrameAndAMovingFrameDoesNotCount) {
  BattleHarness h;
  startFirstBattle(h);
  m().projectileFired(false);
  EXPECT_TRUE(m().sleepingCheck);
  EXPECT_TRUE(m().forwardTimer->running());
  EXPECT_FALSE(m().enableAbilities);
  h.frames(10);
  EXPECT_EQ(m().sleepingCheckCount, 10);
  // A block woken: the frames on which it moves neither count nor start the count again.
  m().blocks.front()->body()->SetAwake(true);
  h.frames(1);
  EXPECT_EQ(m().sleepingCheckCount, 10);
  ASSERT_TRUE(h.runUntil(everythingAsleep, 600));
  EXPECT_EQ(m().sleepingCheckCount, 9);
  h.frames(9);
  EXPECT_EQ(m().sleepingCheckCount, 0);
  EXPECT_TRUE(m().sleepingCheck);
  h.frames(1);
  EXPECT_FALSE(m().sleepingCheck);
  EXPECT_FALSE(m().forwardTimer->running());
  // The turn passes on the 1 ms timer, outside the frame loop.
  EXPECT_TRUE(m().heroTurn);
  h.frames(1);
  EXPECT_FALSE(m().heroTurn);
  EXPECT_EQ(m().selectedEnemyUnitIdx, 0);
}

TEST(BattleFlow, TheForwardButtonShowsAtFiveSecondsAndTheTurnPassesAtEight) {
  BattleHarness h;
  startFirstBattle(h);
  m().projectileFired(false);
  // 5000 ms at 60 frames a second.
  int shown = framesUntilAwake(h, [] { return m().showForwardButton; }, 400);
  EXPECT_NEAR(shown, 300, 1);
  EXPECT_TRUE(m().heroTurn);
  EXPECT_TRUE(m().autoForwardTimer->running());
  int passed = framesUntilAwake(h, [] { return !m().heroTurn; }, 400);
  EXPECT_NEAR(shown + passed, 480, 1);
  EXPECT_FALSE(m().showForwardButton);
  EXPECT_FALSE(m().sleepingCheck);
  EXPECT_EQ(m().selectedEnemyUnitIdx, 0);
  // The enemy turn starts the forward timer too.
  EXPECT_TRUE(m().forwardTimer->running());
}

TEST(BattleFlow, ForwardDuringAnEnemysPendingShotOrReadyAimStopsItsShot) {
  // Pressed while the enemy's first wait runs, or once it has begun its ready-aim.
  for (bool readyAim : {false, true}) {
    BattleHarness h;
    startFirstBattle(h);
    m().forwardBtnClicked();
    ASSERT_FALSE(m().heroTurn);
    UnitView* enemy = m().enemyUnits[static_cast<std::size_t>(m().selectedEnemyUnitIdx)];
    if (readyAim) {
      ASSERT_TRUE(h.runUntil([enemy] { return enemy->model()->enemyInShootingPhase(); }, 60));
      h.frames(2);
      ASSERT_EQ(enemy->model()->armature->currentAnimation(), "readyAim");
    } else {
      h.frames(3);
      ASSERT_TRUE(enemy->model()->enemyTimer && enemy->model()->enemyTimer->running());
    }
    m().forwardBtnClicked();
    EXPECT_TRUE(m().heroTurn);
    EXPECT_FALSE(enemy->model()->enemyTimer->running()) << readyAim;
    EXPECT_FALSE(enemy->model()->enemyInShootingPhase()) << readyAim;
    h.frames(240);
    EXPECT_TRUE(m().projectiles.empty()) << "the enemy shot into the player's turn, ready-aim " << readyAim;
    const std::string pose = enemy->model()->armature->currentAnimation();
    EXPECT_TRUE(pose != "readyAim" && pose != "aim") << pose;
  }
}

TEST(BattleFlow, TheShootersRunHeroSlotZeroSlotOneHero) {
  BattleHarness h(720, 480, recordWithTwoSoldiers);
  startFirstBattle(h);
  ASSERT_EQ(m().friendlyUnits.size(), 3u);
  std::vector<int> shooters{m().selectedFriendlyUnitIdx};
  for (int turn = 0; turn < 4; ++turn) {
    m().forwardBtnClicked();  // the player's turn ends
    ASSERT_FALSE(m().heroTurn);
    m().forwardBtnClicked();  // the enemy's turn ends
    ASSERT_TRUE(m().heroTurn);
    shooters.push_back(m().selectedFriendlyUnitIdx);
  }
  EXPECT_EQ(shooters, (std::vector<int>{0, 1, 2, 0, 1}));
  // The hero alone keeps the turn every time and stays active.
  for (auto* unit : {m().friendlyUnits[1], m().friendlyUnits[2]}) unit->model()->kill();
  for (int turn = 0; turn < 3; ++turn) {
    m().forwardBtnClicked();
    m().forwardBtnClicked();
    EXPECT_EQ(m().selectedFriendlyUnitIdx, 0);
    EXPECT_TRUE(m().friendlyUnits[0]->active());
  }
}

TEST(BattleFlow, APauseResumesExactlyTheTimersThatRan) {
  BattleHarness h;
  startFirstBattle(h);
  m().projectileFired(false);
  framesUntilAwake(h, [] { return false; }, 60);
  m().setGamePaused(true);
  EXPECT_EQ(m().timersState, (std::array<bool, 4>{false, false, true, false}));
  EXPECT_FALSE(m().forwardTimer->running());
  // A second pause changes nothing: what ran is not forgotten.
  m().setGamePaused(true);
  EXPECT_EQ(m().timersState, (std::array<bool, 4>{false, false, true, false}));
  h.frames(600);
  EXPECT_FALSE(m().showForwardButton);
  m().setGamePaused(false);
  EXPECT_TRUE(m().forwardTimer->running());
  EXPECT_FALSE(m().nextTurnTimer->running());
  EXPECT_FALSE(m().levelUpTimer->running());
  EXPECT_FALSE(m().autoForwardTimer->running());
  // Resumed with its full delay.
  int shown = framesUntilAwake(h, [] { return m().showForwardButton; }, 400);
  EXPECT_NEAR(shown, 300, 1);
}

TEST(BattleFlow, BattlesNeededPerLevelGrowByHalf) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  GameData::hero.nextLevelBattles = 1;
  GameData::hero.battlesWon = 0;
  std::vector<int> needed;
  for (int level = 0; level < 10; ++level) {
    int wins = 0;
    while (!m().levelUp) {
      m().leveling();
      ++wins;
    }
    m().levelUp = false;
    m().nextLevel(true);
    needed.push_back(wins);
  }
  EXPECT_EQ(needed, (std::vector<int>{1, 2, 3, 5, 8, 12, 18, 27, 41, 62}));
  // A level-up that came due is not lost when the count went past it.
  GameData::hero.battlesWon = GameData::hero.nextLevelBattles + 3;
  m().leveling();
  EXPECT_TRUE(m().levelUp);
}

TEST(BattleFlow, AWonBattleMarchesOnWithTheCameraAndAPauseDoesNotHoldTheMarch) {
  BattleHarness h;
  startFirstBattle(h);
  auto* view = BattleHarness::view();
  for (auto* enemy : m().enemyUnits) enemy->model()->kill();
  const auto fortBlocks = m().blocks.size();
  m().forwardBtnClicked();
  EXPECT_EQ(m().totalBattlesWon, 1);
  EXPECT_EQ(m().battleAreaStartPosX, 896 + 1920);
  EXPECT_FALSE(m().allowCameraControl);
  EXPECT_TRUE(m().levelUp);  // a first-run hero levels after one battle
  ASSERT_TRUE(h.runUntil([] { return m().nextBattleTimer->running(); }, 300));
  EXPECT_EQ(m().currentFort, 3);
  EXPECT_GT(m().blocks.size(), fortBlocks);
  EXPECT_EQ(m().enemyUnitsLength, static_cast<int>(GameData::grassLandEnemies[1].size()));

  m().setGamePaused(true);
  ASSERT_TRUE(h.runUntil([] { return m().unitsMoving; }, 70));
  // The camera follows the rear unit of the army, without the borders.
  EXPECT_EQ(view->camera->followedObject(), m().friendlyUnits.back());
  m().setGamePaused(false);
  double startX = view->sceneLayer->x();
  h.frames(120);
  EXPECT_LT(view->sceneLayer->x(), startX) << "the view moves right with the army";

  ASSERT_TRUE(h.runUntil([] { return !m().unitsMoving; }, 3000));
  EXPECT_GE(m().friendlyUnits.back()->x(), m().battleAreaStartPosX - 1);
  // The level-up runs first; the battle starts 2000 ms later.
  EXPECT_TRUE(m().levelUpTimer->running());
  EXPECT_FALSE(m().allowCameraControl);
  EXPECT_EQ(GameData::hero.level, 2);
  EXPECT_TRUE(h.runUntil([] { return m().allowCameraControl; }, 130));
  EXPECT_TRUE(m().showUpgradeBtn);
  EXPECT_TRUE(m().heroTurn);
}

// The battle view hands its camera the model's battle area; the borders move on with it.
TEST(BattleFlow, TheCameraKeepsToTheBattleAreaOfItsModel) {
  BattleHarness h;
  startFirstBattle(h);
  auto* camera = BattleHarness::view()->camera.get();
  const double s = camera->cameraScale();
  ASSERT_EQ(m().battleAreaStartPosX, 896);
  engine::Point farLeft{1e6, 0};
  camera->restrictToBorders(farLeft);
  EXPECT_NEAR(farLeft.x, -(896.0 - 448) * s, 1e-9);
  engine::Point farRight{-1e6, 0};
  camera->restrictToBorders(farRight);
  EXPECT_NEAR(farRight.x, Quorrin::stageFullW - (896.0 + 1920) * s, 1e-9);

  for (auto* enemy : m().enemyUnits) enemy->model()->kill();
  m().forwardBtnClicked();
  ASSERT_EQ(m().battleAreaStartPosX, 896 + 1920);
  farLeft = {1e6, 0};
  camera->restrictToBorders(farLeft);
  EXPECT_NEAR(farLeft.x, -(2816.0 - 448) * s, 1e-9);
}

TEST(BattleFlow, ADefeatEndsTheAreaPausedSavedAndWithItsWindow) {
  BattleHarness h;
  startFirstBattle(h);
  holdWindowStates();
  m().forwardBtnClicked();
  m().enemyUnits[0]->model()->kill();
  m().friendlyUnits[0]->model()->kill();
  m().forwardBtnClicked();
  EXPECT_FALSE(m().areaCompleted);
  EXPECT_TRUE(m().gamePaused());
  EXPECT_EQ(m().areaCompleteState, WindowState::OPEN);
  EXPECT_EQ(m().demonsKilled, 1);
  for (auto* timer : {m().nextTurnTimer.get(), m().forwardTimer.get(), m().autoForwardTimer.get()})
    EXPECT_FALSE(timer->running());
  // Saved at once: the record on disk is the one in memory, the killed enemy's coins included.
  auto stored = GameData::storage()->load("Quorrin");
  EXPECT_EQ(stored.record, GameData::toRecord());
}

// A kill's coins and a fort won stayed in memory until the area's end: an app ended in the middle of an
// area lost them. They reach the disk when the app goes to the background and when it ends cleanly.
TEST(BattleFlow, CoinsAndFortsWonAreSavedInTheBackgroundAndAtACleanExit) {
  BattleHarness h;
  startFirstBattle(h);
  auto onDisk = [&h] { return engine::LocalStorage::Record::parse(std::ifstream(h.home / "Quorrin.json")); };
  const std::int32_t coinsAtStart = onDisk()["savedCoins"];
  m().enemyUnits[0]->model()->kill();
  const std::int32_t afterTheKill = GameData::coins;
  ASSERT_GT(afterTheKill, coinsAtStart);
  h.engine->headless().injectDeactivate();
  h.frames(1);
  ASSERT_TRUE(m().gamePaused());
  EXPECT_EQ(onDisk()["savedCoins"], afterTheKill);
  EXPECT_EQ(onDisk(), GameData::toRecord());
  h.engine->headless().injectActivate();
  h.frames(1);

  // The wave dead: the fort is won while the army marches on, before the next battle's start would
  // bring the area's record up to date.
  for (auto* enemy : m().enemyUnits) enemy->model()->kill();
  m().forwardBtnClicked();
  ASSERT_EQ(m().totalBattlesWon, 1);
  const std::int32_t afterTheFort = GameData::coins;
  ASSERT_GT(afterTheFort, afterTheKill);
  h.engine->headless().injectQuit();
  h.frames(1);
  ASSERT_TRUE(h.engine->runtime().exitRequested());
  h.app.reset();  // as the program does once its frame loop has ended
  const auto saved = onDisk();
  EXPECT_EQ(saved["savedCoins"], afterTheFort);
  EXPECT_EQ(saved["savedLevels"][0]["battles"], 1);
  EXPECT_EQ(saved["hero"]["battlesWon"], 1);
}

TEST(BattleFlow, TheLastFortsWaveDeadIsAVictoryWithTheRecordAtTwenty) {
  BattleHarness h;
  startFirstBattle(h);
  holdWindowStates();
  m().currentFort = 21;
  m().totalBattlesWon = 19;
  for (auto* enemy : m().enemyUnits) enemy->model()->kill();
  m().forwardBtnClicked();
  EXPECT_TRUE(m().areaCompleted);
  EXPECT_TRUE(m().gamePaused());
  EXPECT_EQ(m().areaCompleteState, WindowState::OPEN);
  EXPECT_EQ(GameData::levels[static_cast<std::size_t>(GameData::selectedLevelIdx)].battles, 20);
  // The due level-up gives its points only: no banner, no wait.
  EXPECT_EQ(GameData::hero.level, 2);
  EXPECT_FALSE(m().showLevelUp);
  EXPECT_FALSE(m().levelUpTimer->running());
}

TEST(BattleFlow, TheBackKeyActsOnlyOnceTheFadeInHasBegun) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  auto* view = BattleHarness::view();
  int updates = 0;
  m().addEventListener(Model::UPDATE, [&updates](engine::Event&) { ++updates; }, &updates);
  engine::KeyboardEvent back(engine::EventType::KEY_DOWN, engine::Keyboard::BACK);
  h.frames(29);
  ASSERT_GE(view->loading, 0);
  view->controller()->keyPressed(back);
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(back.isDefaultPrevented());
  h.frames(1);
  ASSERT_EQ(view->loading, -1);
  engine::KeyboardEvent again(engine::EventType::KEY_DOWN, engine::Keyboard::BACK);
  view->controller()->keyPressed(again);
  // Acted on now: the HUD answers the back key by pausing.
  EXPECT_GE(updates, 1);
  EXPECT_TRUE(m().gamePaused());
  m().removeEventListenersOf(&updates);
}

TEST(BattleFlow, LeavingMidTurnFiresNothingIntoTheFreedBattle) {
  BattleHarness h;
  startFirstBattle(h);
  m().forwardBtnClicked();  // an enemy is about to shoot, the forward timer runs
  m().projectileFired(false);
  m().levelUpTimer->start();
  m().nextBattleTimer->start();
  m().closeLeaveAreaWindow(true);
  ASSERT_TRUE(h.runUntil([] { return Game::currentState == Game::MAIN_STATE; }, 300));
  EXPECT_EQ(BattleHarness::model(), nullptr);
  EXPECT_EQ(GameModel::world, nullptr);
  h.frames(600);  // any late timer or tween would fire into freed memory here
}

TEST(BattleFlow, TheModelLetsGoOfTheScenesLayersAndCameraWhenTheViewLeaves) {
  BattleHarness h;
  startFirstBattle(h);
  std::shared_ptr<GameModel> model = BattleHarness::view()->model;
  GameView* view = BattleHarness::view();
  EXPECT_EQ(model->stage.mainLayer, view->mainLayer.get());
  EXPECT_EQ(model->stage.blocksLayer, view->blocksLayer.get());
  for (auto* unit : model->friendlyUnits) EXPECT_EQ(unit->parent(), view->mainLayer.get());
  for (auto* block : model->blocks) EXPECT_EQ(block->parent(), view->blocksLayer.get());

  model->closeLeaveAreaWindow(true);  // the fade-out starts: the view no longer shows the battle
  EXPECT_EQ(model->stage.mainLayer, nullptr);
  EXPECT_FALSE(model->stage.moveCameraTo);
  EXPECT_FALSE(model->stage.shakeCamera);
  ASSERT_TRUE(h.runUntil([] { return Game::currentState == Game::MAIN_STATE; }, 300));
  // The view is gone; a shot now must not reach for its camera's pursuit, nor a late shake for its camera.
  model->projectileFired(false);
  EXPECT_TRUE(model->sleepingCheck);
  ShowQueue::shakeCamera(10, 0.5);
  ShowQueue::unfollowCamera();
}

TEST(BattleFlow, DragsUnderTheThresholdsLeaveTheCameraAndLongerOnesPan) {
  BattleHarness h;
  startFirstBattle(h);
  auto* camera = BattleHarness::view()->camera.get();
  h.frames(60);
  const auto before = camera->positionDestination();
  const engine::Point sky{360, 120};
  h.touch(1, "began", sky);
  h.frames(1);
  for (double dx : {4.0, 8.0, 12.0, 14.0}) {
    h.touch(1, "moved", {sky.x + dx, sky.y});
    h.frames(1);
  }
  EXPECT_EQ(camera->positionDestination().x, before.x);
  EXPECT_EQ(camera->positionDestination().y, before.y);
  // The move that crosses the line pans by its own step; the way before it is lost.
  h.touch(1, "moved", {sky.x + 20, sky.y});
  h.frames(1);
  double panned = camera->positionDestination().x;
  EXPECT_NE(panned, before.x);
  h.touch(1, "ended", {sky.x + 20, sky.y});
  h.frames(1);
}

TEST(BattleFlow, TheMouseWheelZoomsLikeAPinch) {
  BattleHarness h;
  startFirstBattle(h);
  auto* camera = BattleHarness::view()->camera.get();
  EXPECT_DOUBLE_EQ(camera->cameraScale(), Camera::ZOOM_OUT_SCALE);
  for (int notch = 0; notch < 5; ++notch) {
    h.engine->touches().enqueueWheel(360, 200, 1);
    h.frames(1);
  }
  EXPECT_TRUE(camera->zooming);
  EXPECT_GT(camera->cameraScale(), Camera::ZOOM_OUT_SCALE);
  const double zoomed = camera->cameraScale();
  h.frames(30);  // the wheel rests: the pinch ends
  EXPECT_FALSE(camera->zooming);
  for (int notch = 0; notch < 5; ++notch) {
    h.engine->touches().enqueueWheel(360, 200, -1);
    h.frames(1);
  }
  EXPECT_LT(camera->cameraScale(), zoomed);
}

TEST(BattleFlow, TheAppInTheBackgroundHoldsTheTurnTimers) {
  BattleHarness h;
  startFirstBattle(h);
  m().projectileFired(false);
  auto send = [&h](const char* type) {
    engine::Event event(type);
    h.engine->runtime().dispatchEvent(event);
  };
  send(engine::EventType::DEACTIVATE);
  EXPECT_TRUE(m().gamePaused());
  EXPECT_FALSE(m().alreadyPaused());
  EXPECT_FALSE(m().forwardTimer->running());
  send(engine::EventType::ACTIVATE);
  EXPECT_FALSE(m().gamePaused());
  EXPECT_TRUE(m().forwardTimer->running());

  // Paused by a window before it went away, it stays paused on its return.
  m().openPause();
  send(engine::EventType::DEACTIVATE);
  EXPECT_TRUE(m().alreadyPaused());
  send(engine::EventType::ACTIVATE);
  EXPECT_TRUE(m().gamePaused());
}
