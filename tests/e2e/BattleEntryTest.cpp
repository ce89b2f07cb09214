// Entering a battle through the real game: the scene, the army's march and the first fort.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <pugixml.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "game/environment/WorldGenerator.h"
#include "game/generic/Pool.h"
#include "game/main/Assets.h"
#include "game/utils/FileLogger.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;
namespace fs = std::filesystem;

namespace {

// Each test builds its own BattleHarness, enters the battle, waits for the scene and then moves
// time on by counted frames or by runUntil with a condition. Checks read the live model and view,
// so pointers to them are fetched only after the scene is up. The fort tests swap texts into the
// shared Assets::forts and place them over the running battle, then read block counts, enemy lists
// and the log.
const auto recordWithSoldiers = menutest::savedRecord([] {
  GameData::units = {1, 2, 4, 5};
});

// A condition for runUntil: true once Box2D has put the blocks and enemies to sleep. The army's
// own units are not asked, and empty lists count as asleep.
bool allAsleep() {
  auto* m = BattleHarness::model();
  for (auto* b : m->blocks)
    if (b->body()->IsAwake()) return false;
  for (auto* u : m->enemyUnits)
    if (u->body()->IsAwake()) return false;
  return true;
}

// Places a fort of the given text as fort `number` of the area, with its wave; the blocks it added.
std::size_t placeFortOf(int number, const char* text) {
  auto* m = BattleHarness::model();
  auto fort = std::make_shared<pugi::xml_document>();
  fort->load_string(text);
  // Fort numbers start at 1 and the list at 0, so fort 2 goes into slot 1. The slot has to be
  // filled before placeFort reads it.
  Assets::forts[static_cast<std::size_t>(number - 1)] = fort;
  m->currentFort = number;
  const std::size_t before = m->blocks.size();
  m->placeFort();
  m->spawnEnemies();
  // Blocks of earlier forts stay in the list, so the difference counts the new ones only. It is
  // unsigned and would wrap if placing ever shortened the list.
  return m->blocks.size() - before;
}

}  // namespace

TEST(BattleEntry, TheCoverGoesOnTheTenthFrameAndTheFadeStartsOnTheThirtieth) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  auto* view = BattleHarness::view();
  EXPECT_EQ(view->framesRun(), 0);
  EXPECT_EQ(view->loading, 10);
  h.frames(9);
  EXPECT_TRUE(view->tweenLoading);
  h.frames(1);
  EXPECT_FALSE(view->tweenLoading);
  // The countdown runs twice: 10 reaches its end on frame 10 and is set to 20, which reads 1 after
  // frame 29 and -1 on frame 30.
  EXPECT_EQ(view->loading, 20);
  h.frames(19);
  EXPECT_EQ(view->loading, 1);
  EXPECT_EQ(view->fader->alpha(), 1.0);
  h.frames(1);
  EXPECT_EQ(view->loading, -1);
  h.frames(2);
  EXPECT_LT(view->fader->alpha(), 1.0);
}

TEST(BattleEntry, TheHeroAloneStandsAtTheStartMarchesAndTheFirstFortSettles) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  auto* m = BattleHarness::model();
  ASSERT_EQ(m->friendlyUnits.size(), 1u);
  EXPECT_EQ(m->friendlyUnitsLength, 1);
  EXPECT_NEAR(m->friendlyUnits[0]->x(), 100, 0.01);
  EXPECT_TRUE(m->unitsMoving);
  EXPECT_FALSE(m->blocks.empty());
  EXPECT_EQ(m->enemyUnitsLength, static_cast<int>(GameData::grassLandEnemies[0].size()));
  ASSERT_TRUE(h.runUntil([m] { return !m->unitsMoving; }, 1200));
  EXPECT_GE(m->friendlyUnits[0]->x(), m->battleAreaStartPosX);
  EXPECT_TRUE(m->heroTurn);
  // The blocks and enemies must come to rest first: a fort that falls apart while settling would
  // show up below as pooled blocks or dead enemies.
  ASSERT_TRUE(h.runUntil(allAsleep, 1200));
  for (auto* block : m->blocks) EXPECT_FALSE(block->inPool);
  for (auto* enemy : m->enemyUnits) EXPECT_TRUE(enemy->alive());
}

TEST(BattleEntry, FourSoldiersStandEightyApartBehindTheHero) {
  BattleHarness h(720, 480, recordWithSoldiers);
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  auto* m = BattleHarness::model();
  ASSERT_EQ(m->friendlyUnits.size(), 5u);
  // The rear soldier takes the place at 100 where a lone hero would stand, and each unit ahead
  // adds 80: the hero starts at 100 + 4 * 80 = 420.
  const double expected[5] = {420, 340, 260, 180, 100};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(m->friendlyUnits[i]->x(), expected[i], 0.01) << i;
  EXPECT_TRUE(m->friendlyUnits[0]->model()->hero);
  ASSERT_TRUE(h.runUntil([m] { return !m->unitsMoving; }, 1500));
}

TEST(BattleEntry, WhilePausedNothingOfTheLoopRuns) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  h.frames(5);
  auto* m = BattleHarness::model();
  auto* view = BattleHarness::view();
  m->setGamePaused(true);
  long before = view->framesRun();
  auto steps = GameModel::world->stepCount();
  double heroX = m->friendlyUnits[0]->x();
  h.frames(30);
  EXPECT_EQ(view->framesRun(), before);
  EXPECT_EQ(GameModel::world->stepCount(), steps);
  EXPECT_DOUBLE_EQ(m->friendlyUnits[0]->x(), heroX);
  m->setGamePaused(false);
  h.frames(1);
  // Exactly one more: the 30 frames spent paused are not made up for afterwards.
  EXPECT_EQ(view->framesRun(), before + 1);
}

TEST(BattleEntry, AShortOrOddFortPlacesWhatItCanAndSaysWhatItSkipped) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  auto* m = BattleHarness::model();
  // The fort below has one UNIT place, so the wave needs a second enemy, index 1, to be left
  // without one.
  ASSERT_GE(GameData::grassLandEnemies[1].size(), 2u);
  // Only WOOD counts: BOGUS is skipped, and UNIT marks a place for an enemy rather than adding a
  // block.
  EXPECT_EQ(placeFortOf(2, "<fort><object><type>WOOD</type><x>0</x><y>-0.5</y></object>"
                         "<object><type>BOGUS</type><x>1</x><y>-0.5</y></object>"
                         "<object><type>UNIT</type><x>2</x><y>-1</y></object></fort>"),
            1u);
  ASSERT_EQ(m->enemyUnits.size(), 1u);
  EXPECT_EQ(m->enemyUnitsLength, 1);
  const auto& log = FileLogger::logString();
  EXPECT_NE(log.find("\"BOGUS\""), std::string::npos);
  EXPECT_NE(log.find("no place for enemy 1"), std::string::npos);

  // An empty document (what a damaged file leaves) places nothing and spawns nobody.
  Assets::forts[2] = std::make_shared<pugi::xml_document>();
  // currentFort is not set here: placing fort 2 has already moved it on to 3, which reads slot 2.
  auto blocksBefore = m->blocks.size();
  m->placeFort();
  m->spawnEnemies();
  EXPECT_EQ(m->blocks.size(), blocksBefore);
  // Spawning starts the enemy list afresh, so the enemy of fort 2 is no longer in it.
  EXPECT_TRUE(m->enemyUnits.empty());
  h.frames(5);
}

TEST(BattleEntry, AFortValueThePhysicsCannotTakeIsSkippedAndNamed) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  auto* m = BattleHarness::model();
  // Each object but the last carries one bad value, in a different field or of a different kind,
  // so a single missed check raises the count above 1.
  EXPECT_EQ(placeFortOf(2, "<fort><object><type>WOOD</type><x>nan</x><y>-0.5</y></object>"
                         "<object><type>STONE</type><x>1</x><y>-0.5</y><width>-20</width></object>"
                         "<object><type>WOOD_LONG</type><x>1</x><y>-0.5</y><height>3e9</height></object>"
                         "<object><type>CRATE</type><x>1e30</x><y>-0.5</y></object>"
                         "<object><type>WOOD</type><x>1</x><y>-0.5</y><rotation>inf</rotation></object>"
                         "<object><type>UNIT</type><x>2</x><y>-inf</y></object>"
                         "<object><type>STONE</type><x>3</x><y>-0.5</y></object></fort>"),
            1u)
      << "only the last block is placeable";
  // The only UNIT has an infinite y, so it offers no place and nobody of the wave spawns.
  EXPECT_TRUE(m->enemyUnits.empty());
  const auto& log = FileLogger::logString();
  // The log prints the parsed number, not the fort's text: 3e9 appears as 3e+09.
  for (const char* named : {"x nan", "width -20", "height 3e+09", "x 1e+30", "rotation inf", "y -inf"})
    EXPECT_NE(log.find(named), std::string::npos) << named;
  // Physics steps would spread a bad value from one body to those it touches, so positions are
  // read after some frames, the first fort's blocks included.
  h.frames(30);
  for (auto* block : m->blocks) {
    EXPECT_TRUE(std::isfinite(block->x()) && std::isfinite(block->y()));
  }
}

TEST(BattleEntry, GroundQueriesClampToTheMapAndNoLivingUnitIsNoTarget) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  auto* m = BattleHarness::model();
  EXPECT_EQ(m->getGroundHeight(-5000), m->getGroundHeight(0));
  // Height samples lie 30 apart, so the last one is at (size - 1) * 30: 101 samples would end at
  // 3000.
  const auto last = static_cast<std::int32_t>((m->worldGenerator->heightMap.size() - 1) * 30);
  EXPECT_EQ(m->getGroundHeight(last + 100000), m->getGroundHeight(last));
  EXPECT_TRUE(std::isfinite(m->getGroundAngle(last + 100000)));
  EXPECT_TRUE(std::isfinite(m->getGroundAngle(-5000)));

  EXPECT_EQ(m->getTargetUnit(), m->friendlyUnits[0]);
  m->friendlyUnits[0]->model()->kill();
  // With the lone hero dead the answer is null, which callers have to check before using the
  // target.
  EXPECT_EQ(m->getTargetUnit(), nullptr);
}
