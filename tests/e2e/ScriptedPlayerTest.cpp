// The scripted player through the real game loop: three battles of "GrassLand" won with the record
// kept on disk, and a run the enemies win ending the area with its window and the score sent.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/native/ExtensionContext.h"
#include "engine/storage/LocalStorage.h"
#include "game/googleapi/GoogleAPI.h"
#include "game/utils/Utilities.h"
#include "tests/e2e/ScriptedPlayer.h"

using namespace quorrin;
using battletest::BattleHarness;
using battletest::ScriptedPlayer;
namespace fs = std::filesystem;

namespace {

// A native side for the game services that only notes the scores it is sent.
class ScoreRecorder : public engine::NativeExtension {
public:
  explicit ScoreRecorder(std::vector<double>& scores) : scores_(scores) {}
  engine::NativeValue call(const std::string& name, const engine::NativeArgs& args) override {
    if (name == "Leaderboards.submitScore" && args.size() == 2) scores_.push_back(args[1].asReal());
    return {};
  }

private:
  std::vector<double>& scores_;
};

class ScriptedRun : public ::testing::Test {
protected:
  void SetUp() override {
    std::mt19937 generator(20261227);
    Utilities::setRandomSource(
        [generator]() mutable { return std::uniform_real_distribution<double>(0.0, 1.0)(generator); });
    engine::ExtensionContext::registerExtension(GoogleAPI::EXTENSION_ID, [this](const std::string&, auto) {
      return std::make_shared<ScoreRecorder>(scores);
    });
  }
  void TearDown() override {
    h.reset();
    engine::ExtensionContext::unregisterExtension(GoogleAPI::EXTENSION_ID);
    Utilities::resetRandomSource();
  }

  nlohmann::json saved() const {
    std::ifstream in(h->home / (std::string(GameData::RECORD_NAME) + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
  }
  static GameModel& m() { return *BattleHarness::model(); }

  std::unique_ptr<BattleHarness> h;
  std::vector<double> scores;
};

// A first-run record, without ads (their loads would only fill the log).
const auto freshRecord = menutest::savedRecord([] {
  GameData::ads = false;
});

// A seasoned army: four soldiers at the top level and a tough, clever hero.
const auto strongRecord = menutest::savedRecord([] {
  GameData::ads = false;
  GameData::units = {5, 5, 5, 5};
  GameData::hero.armor = 6;
  GameData::hero.intellect = 6;
});

}  // namespace

TEST_F(ScriptedRun, WinsTheFirstThreeBattlesOfGrassLandAndLeavesWithTheRecordSaved) {
  h = std::make_unique<BattleHarness>(720, 480, strongRecord);
  ScriptedPlayer player(*h);
  ASSERT_TRUE(player.enterGrassLand());
  const std::int32_t coinsAtStart = GameData::coins;
  // Three wins, then the fourth battle's first turn: the level-up of the third win is in.
  ASSERT_TRUE(player.playUntil([] { return m().totalBattlesWon >= 3; }, 30000))
      << "won " << m().totalBattlesWon << " in " << player.frames() << " frames, " << player.shots()
      << " shots";
  ASSERT_TRUE(
      player.waitUntil([] { return m().heroTurn && m().allowCameraControl && !m().unitsMoving; }, 3000));
  EXPECT_EQ(m().currentFort, 5);
  EXPECT_EQ(GameData::hero.level, 3);  // after one battle, then after two more
  EXPECT_GT(GameData::coins, coinsAtStart);

  // Leave through the pause window, as a player would.
  ASSERT_TRUE(player.leaveThroughPause());

  const auto record = saved();
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["savedCoins"], GameData::coins);
  EXPECT_EQ(record["hero"]["level"], 3);
  EXPECT_EQ(record["savedLevels"][0]["battles"], 3);
  RecordProperty("frames", static_cast<int>(player.frames()));
  RecordProperty("shots", player.shots());
}

TEST_F(ScriptedRun, AnArmyThatNeverHitsLosesTheAreaAndTheScoreIsSent) {
  h = std::make_unique<BattleHarness>(720, 480, freshRecord);
  ScriptedPlayer player(*h, ScriptedPlayer::Aim::Away);
  ASSERT_TRUE(player.enterGrassLand());
  auto windowUp = [] { return BattleHarness::view()->ui->viewKind() == GameUIView::Window::AreaComplete; };
  ASSERT_TRUE(player.playUntil(windowUp, 30000))
      << "hero health " << m().friendlyUnits[0]->model()->health << ", heroTurn " << m().heroTurn
      << ", settling " << m().sleepingCheck << ", paused " << m().gamePaused() << " after " << player.frames()
      << " frames";
  EXPECT_FALSE(m().areaCompleted);
  EXPECT_EQ(m().totalBattlesWon, 0);
  EXPECT_FALSE(m().friendlyUnits[0]->alive());
  EXPECT_TRUE(m().gamePaused());
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0], GameData::calculateScore());
  EXPECT_EQ(saved()["savedCoins"], GameData::coins);
  RecordProperty("frames", static_cast<int>(player.frames()));
  RecordProperty("shots", player.shots());
}
