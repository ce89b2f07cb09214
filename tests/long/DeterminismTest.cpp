// The same scripted stretch of "GrassLand" played three times in one process, with the game's random
// source seeded and every static put back between runs: shots, blasts, casts and kills must come out
// the same to the bit, down to where every physics body lies. The end is pinned as well, so that a
// change across processes or builds is caught too.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/LocalStorage.h"
#include "game/control/Camera.h"
#include "game/main/Statics.h"
#include "game/utils/Utilities.h"
#include "tests/BitHash.h"
#include "tests/e2e/ScriptedPlayer.h"

using namespace quorrin;
using battletest::BattleHarness;
using battletest::ScriptedPlayer;
namespace fs = std::filesystem;

namespace {

// A middling army that knows rage and the explosive shot, with power for a few casts.
const auto armyRecord = menutest::savedRecord([] {
  GameData::ads = false;
  GameData::units = {3, 2, 1, 0};
  GameData::hero.strength = 3;
  GameData::abilityPower = 60;
  for (std::size_t i : {0u, 1u, 3u}) GameData::heroAbilities[i].level = 1;
});

// Positions and angles compared bit for bit.
using Hash = testkit::BitHash;

struct Outcome {
  long frames = 0;
  int shots = 0, casts = 0, forwardPresses = 0, bodies = 0;
  std::int32_t coins = 0, power = 0, level = 0, points = 0, battlesWon = 0, fort = 0, looted = 0, killed = 0;
  std::uint64_t world = 0, health = 0;

  std::string text() const {
    std::ostringstream out;
    out << "frames " << frames << ", shots " << shots << ", casts " << casts << ", forward " << forwardPresses
        << ", bodies " << bodies << ", coins " << coins << ", power " << power << ", level " << level
        << ", points " << points << ", won " << battlesWon << ", fort " << fort << ", looted " << looted
        << ", killed " << killed << ", world " << std::hex << world << ", health " << health;
    return out.str();
  }
  bool operator==(const Outcome&) const = default;
};

// Where the seeded run ends, on every build. A change to the physics, the rules or the scripted
// player that moves it on purpose changes these values in the same commit.
const char* const kPinned =
    "frames 8029, shots 15, casts 3, forward 0, bodies 118, coins 130, power 20, level 3, points 0, won 4, "
    "fort 6, looted 130, killed 11, world 4a8615542a2275ba, health b283ec77d5d1ce6b";

Outcome play() {
  std::mt19937 generator(424242);
  Utilities::setRandomSource(
      [generator]() mutable { return std::uniform_real_distribution<double>(0.0, 1.0)(generator); });
  Outcome out;
  {
    // After the harness has put the statics back, before the game starts.
    BattleHarness h(720, 480, [](const fs::path& home) {
      armyRecord(home);
      std::mt19937 shakes(7);
      Camera::setShakeSource(
          [shakes]() mutable { return std::uniform_real_distribution<double>(0.0, 1.0)(shakes); });
    });
    ScriptedPlayer player(h, ScriptedPlayer::Aim::Correcting);
    player.castAbilities(true);
    player.spendPointsInBattle(true);
    EXPECT_TRUE(player.enterGrassLand());
    auto* m = BattleHarness::model();
    // Four wins: the fourth fort has the enemy commander; then the fifth fort's first turn.
    EXPECT_TRUE(player.playUntil([m] { return m->totalBattlesWon >= 4; }, 60000)) << player.frames();
    EXPECT_TRUE(
        player.waitUntil([m] { return m->heroTurn && m->allowCameraControl && !m->unitsMoving; }, 3000));
    Hash world;
    GameModel::world->forEachBody([&](const engine::PhysicsBodyState& b) {
      ++out.bodies;
      world.add(b.position.x);
      world.add(b.position.y);
      world.add(b.angle);
      world.add(b.awake);
      world.add(b.enabled);
    });
    for (const b2Body* b = GameModel::world->box2d().GetBodyList(); b; b = b->GetNext()) {
      world.add(b->GetLinearVelocity().x);
      world.add(b->GetLinearVelocity().y);
      world.add(b->GetAngularVelocity());
    }
    Hash health;
    for (const auto* list : {&m->friendlyUnits, &m->enemyUnits})
      for (const auto* unit : *list) health.add(unit->model()->health);
    out.frames = player.frames();
    out.shots = player.shots();
    out.casts = player.casts();
    out.forwardPresses = player.forwardPresses();
    out.coins = GameData::coins;
    out.power = GameData::abilityPower;
    out.level = GameData::hero.level;
    out.points = GameData::hero.points;
    out.battlesWon = m->totalBattlesWon;
    out.fort = m->currentFort;
    out.looted = m->coinsLooted;
    out.killed = m->demonsKilled;
    out.world = world.value;
    out.health = health.value;
  }
  Utilities::resetRandomSource();
  Statics::reset();
  return out;
}

}  // namespace

TEST(Determinism, TheSameSeededRunEndsTheSameToTheBit) {
  const Outcome first = play();
  EXPECT_GE(first.battlesWon, 4);
  EXPECT_GT(first.casts, 0);
  EXPECT_GT(first.killed, 0);
  for (int run = 2; run <= 3; ++run) {
    const Outcome again = play();
    EXPECT_EQ(again, first) << "run " << run << ":\n  " << again.text() << "\nrun 1:\n  " << first.text();
  }
  std::printf("determinism: %s\n", first.text().c_str());
  EXPECT_EQ(first.text(), kPinned);
}
