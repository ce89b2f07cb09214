// The whole game played end to end by the scripted players: from the welcome scene, coins spent in the
// menus, "GrassLand" attempted (the first attempt lost on purpose and restarted from its window), won,
// "Woods" unlocked and won, with abilities cast and points spent over the battles. Only touches drive it;
// the record on the disk must then say both areas are complete and agree with what was bought.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage/LocalStorage.h"
#include "game/control/Camera.h"
#include "game/mvc/view/AreaCompleteView.h"
#include "game/utils/Utilities.h"
#include "tests/e2e/MenuPlayer.h"
#include "tests/e2e/ScriptedPlayer.h"

using namespace quorrin;
using battletest::BattleHarness;
using battletest::MenuPlayer;
using battletest::ScriptedPlayer;
namespace fs = std::filesystem;

namespace {

// A player back with savings, but no army, no ability and no attribute raised yet; no ads (their
// loads only fill the log).
constexpr std::int32_t START_COINS = 150000;

const auto savingsRecord = menutest::savedRecord([] {
  GameData::ads = false;
  GameData::coins = START_COINS;
});

GameModel& m() { return *BattleHarness::model(); }

bool areaWindowUp() {
  auto* v = BattleHarness::view();
  return v && v->ui && v->ui->viewKind() == GameUIView::Window::AreaComplete;
}

AreaCompleteView* areaWindow() { return dynamic_cast<AreaCompleteView*>(BattleHarness::view()->ui->view()); }

// A new battle state running: the old one stays paused under its window until it is gone.
bool freshBattle() {
  auto* v = BattleHarness::view();
  return Game::currentState == Game::GAME_STATE && BattleHarness::model() && v && v->camera && v->ui &&
         !m().gamePaused() && m().areaCompleteState == WindowState::IDLE && !areaWindowUp();
}

// Hero level, wins toward the next and wins needed, from the first-run record after `wins` won battles.
struct Progress {
  std::int32_t level = 1, battlesWon = 0, nextLevelBattles = 1;
};
Progress progressAfter(int wins) {
  Progress p;
  for (int i = 0; i < wins; ++i)
    if (++p.battlesWon >= p.nextLevelBattles) {
      ++p.level;
      p.battlesWon = 0;
      p.nextLevelBattles = static_cast<std::int32_t>(std::ceil(p.nextLevelBattles * 1.5));
    }
  return p;
}

class TwoAreasRun : public ::testing::Test {
protected:
  void SetUp() override {
    std::mt19937 generator(20261228);
    Utilities::setRandomSource(
        [generator]() mutable { return std::uniform_real_distribution<double>(0.0, 1.0)(generator); });
  }
  void TearDown() override {
    h.reset();
    Utilities::resetRandomSource();
  }
  nlohmann::json saved() const {
    std::ifstream in(h->home / (std::string(GameData::RECORD_NAME) + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
  }

  std::unique_ptr<BattleHarness> h;
};

}  // namespace

TEST_F(TwoAreasRun, BothAreasWonFromTheWelcomeSceneWithTheRecordAgreeing) {
  // The shakes seeded too (after the harness has put the statics back): they move the camera, and so
  // where each drag lands.
  h = std::make_unique<BattleHarness>(720, 480, [](const fs::path& home) {
    savingsRecord(home);
    std::mt19937 shakes(7);
    Camera::setShakeSource(
        [shakes]() mutable { return std::uniform_real_distribution<double>(0.0, 1.0)(shakes); });
  });
  ScriptedPlayer player(*h);
  player.castAbilities(true);
  player.spendPointsInBattle(true);
  MenuPlayer menu(*h);
  // Everything goes on the army until "GrassLand" is won; then the price of "Woods" is kept back.
  auto reserve = [] {
    return GameData::levels[1].locked && GameData::levels[0].battles == GameData::MAX_FORTS
               ? GameData::levelCosts[1]
               : 0;
  };

  // A first look at "GrassLand" with the hero alone.
  ASSERT_TRUE(h->bootToHero());
  ASSERT_TRUE(menu.attack("GrassLand"));
  const std::int32_t firstFort = m().currentFort;

  std::int64_t looted = 0;
  int battles = 0, attempts = 0, defeats = 0, restarts = 0;
  auto endAttempt = [&](const char* area) {
    const bool up = player.playUntil(areaWindowUp, 600000);
    EXPECT_TRUE(up) << area << " attempt " << attempts << " stuck at fort " << m().currentFort << " after "
                    << player.frames() << " frames";
    if (!up) return false;
    ++attempts;
    looted += m().coinsLooted;
    battles += m().totalBattlesWon;
    EXPECT_EQ(GameData::levels[static_cast<std::size_t>(GameData::selectedLevelIdx)].battles,
              std::max<std::int32_t>(m().battlesBest, m().totalBattlesWon));
    std::printf(
        "%s attempt %d: %s after %d battles, %d coins looted; hero level %d, units %d %d %d %d, "
        "abilities %d %d %d %d; %d coins, %d shots so far\n",
        area, attempts, m().areaCompleted ? "won" : "lost", m().totalBattlesWon, m().coinsLooted,
        GameData::hero.level, GameData::units[0], GameData::units[1], GameData::units[2], GameData::units[3],
        GameData::heroAbilities[0].level, GameData::heroAbilities[1].level, GameData::heroAbilities[2].level,
        GameData::heroAbilities[3].level, GameData::coins, player.shots());
    // The window's opening, then its buttons.
    player.idle(40);
    return true;
  };
  auto toMenu = [&] {
    player.tap(*areaWindow()->menuButton());
    return player.waitUntil([] { return Game::currentState == Game::MAIN_STATE; }, 600) &&
           h->waitForScreen(Game::HERO_VIEW);
  };

  // That attempt is thrown away: every shot lands short, the hero falls, the window restarts the area;
  // the player then leaves it through the pause window to spend the savings first.
  player.setAim(ScriptedPlayer::Aim::Away);
  ASSERT_TRUE(endAttempt("GrassLand"));
  ASSERT_FALSE(m().areaCompleted);
  ++defeats;
  player.tap(*areaWindow()->restartButton());
  ASSERT_TRUE(player.waitUntil(freshBattle, 1200)) << "no battle after the restart";
  ++restarts;
  EXPECT_EQ(GameData::selectedLevel, "GrassLand");
  EXPECT_EQ(m().currentFort, firstFort);
  EXPECT_EQ(m().totalBattlesWon, 0);
  ASSERT_TRUE(
      player.waitUntil([] { return m().heroTurn && m().allowCameraControl && !m().unitsMoving; }, 3000));
  ASSERT_TRUE(player.leaveThroughPause());
  ASSERT_TRUE(h->waitForScreen(Game::HERO_VIEW));
  menu.spendCoins(reserve());
  ASSERT_TRUE(menu.faults().empty()) << menu.faults().front();
  ASSERT_GT(menu.spent().purchases, 0);
  ASSERT_TRUE(menu.attack("GrassLand"));
  player.setAim(ScriptedPlayer::Aim::Correcting);

  // Each area until it is won, spending after every defeat; the record of "GrassLand" then raises the
  // price of "Woods", replaying "GrassLand" if its loot falls short.
  for (const char* area : {"GrassLand", "Woods"}) {
    for (int tries = 0;; ++tries) {
      ASSERT_LT(tries, 20) << area << " never won";
      ASSERT_TRUE(endAttempt(area));
      const bool won = m().areaCompleted;
      ASSERT_TRUE(toMenu());
      if (won) break;
      ++defeats;
      menu.spendCoins(reserve());
      ASSERT_TRUE(menu.attack(area));
    }
    EXPECT_EQ(GameData::levels[static_cast<std::size_t>(GameData::selectedLevelIdx)].battles,
              GameData::MAX_FORTS);
    if (std::string(area) == "Woods") break;
    for (int replays = 0; GameData::coins < GameData::levelCosts[1]; ++replays) {
      ASSERT_LT(replays, 4) << "never saved for Woods";
      ASSERT_TRUE(menu.attack(area));
      ASSERT_TRUE(endAttempt(area));
      if (!m().areaCompleted) ++defeats;
      ASSERT_TRUE(toMenu());
    }
    menu.spendCoins(reserve());
    ASSERT_TRUE(menu.attack("Woods"));
  }
  menu.spendCoins(reserve());
  ASSERT_TRUE(menu.faults().empty()) << menu.faults().front();

  // The record on the disk: both areas complete, and the coins and levels follow from what was won
  // and bought.
  const auto record = saved();
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["savedLevels"][0]["battles"], 20);
  EXPECT_EQ(record["savedLevels"][1]["battles"], 20);
  EXPECT_EQ(record["savedLevels"][1]["locked"], false);
  EXPECT_EQ(menu.spent().areas, GameData::levelCosts[1]);
  EXPECT_EQ(GameData::coins, START_COINS + looted - menu.spent().total());
  EXPECT_EQ(record["savedCoins"], GameData::coins);
  const Progress progress = progressAfter(battles);
  EXPECT_EQ(GameData::hero.level, progress.level);
  EXPECT_EQ(GameData::hero.battlesWon, progress.battlesWon);
  EXPECT_EQ(GameData::hero.nextLevelBattles, progress.nextLevelBattles);
  EXPECT_EQ(record["hero"]["level"], progress.level);
  const auto& hero = GameData::hero;
  const std::int32_t boughtPoints = menu.spent().points / GameData::ATTRIBUTE_POINTS_COST;
  EXPECT_EQ(hero.strength + hero.armor + hero.intellect + hero.tactics - 4 + hero.points,
            2 * (progress.level - 1) + boughtPoints);
  EXPECT_EQ(record["hero"]["points"], hero.points);
  EXPECT_EQ(record["hero"]["strength"], hero.strength);
  for (std::size_t k = 0; k < GameData::units.size(); ++k) {
    EXPECT_EQ(record["units"][k], GameData::units[k]);
  }
  EXPECT_GE(restarts, 1);
  EXPECT_GT(player.casts(), 0);

  RecordProperty("battles", battles);
  RecordProperty("attempts", attempts);
  RecordProperty("defeats", defeats);
  RecordProperty("restarts", restarts);
  RecordProperty("shots", player.shots());
  RecordProperty("casts", player.casts());
  RecordProperty("frames", static_cast<int>(player.frames()));
  RecordProperty("coins", GameData::coins);
  std::printf(
      "two areas: %d battles in %d attempts (%d defeats, %d restarts), %d shots, %d casts, %d points "
      "spent in battle, %ld frames; %d purchases for %d coins, %lld looted, %d coins left; hero level "
      "%d, units %d %d %d %d\n",
      battles, attempts, defeats, restarts, player.shots(), player.casts(), player.pointsSpent(),
      player.frames(), menu.spent().purchases, menu.spent().total(), static_cast<long long>(looted),
      GameData::coins, GameData::hero.level, GameData::units[0], GameData::units[1], GameData::units[2],
      GameData::units[3]);
}
