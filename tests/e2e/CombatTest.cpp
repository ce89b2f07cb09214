// The fight through the real game, headless on the manual clock: damage tables on real units and
// blocks, blasts and kegs in the battle's own world, and a turn of shots between the two sides.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/Slot.h"
#include "engine/render/Texture.h"
#include "game/display/Image.h"
#include "game/generic/ContactListener.h"
#include "game/generic/GameData.h"
#include "game/generic/Pool.h"
#include "game/generic/Trajectory.h"
#include "game/Quorrin.h"
#include "game/main/Assets.h"
#include "game/mvc/controller/UnitController.h"
#include "game/mvc/model/BlockModel.h"
#include "game/mvc/model/ProjectileModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AimView.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/HealthBarView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"
#include "tests/e2e/AimGesture.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::AimGesture;
using battletest::BattleHarness;

namespace {

constexpr double PI = std::numbers::pi;

// Somewhere in the sky, far from the fort, the ground and the borders.
const b2Vec2 SKY(-400, -400);

class Combat : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(h.enterBattle());
    ASSERT_TRUE(h.waitForScene());
    m = BattleHarness::model();
    h.frames(2);
  }
  void TearDown() override { Utilities::resetRandomSource(); }

  static void place(b2Body* body, b2Vec2 at) {
    GameModel::world->setTransform(GameModel::world->handleOf(body), at, 0);
    body->SetLinearVelocity(b2Vec2(0, 0));
  }
  UnitView* unit(const std::string& key, b2Vec2 at = SKY) {
    auto* u = Pool::instance->takeUnit(key);
    u->init();
    place(u->body(), at);
    u->setPosition(at.x * 30, at.y * 30);
    BattleHarness::view()->mainLayer->addChild(u->sharedSelf());
    return u;
  }
  // Without a size, the block is placed at its picture's own size in the units forts place blocks
  // in (a 1280-wide screen's): the reference size of a stone or wood block.
  BlockView* block(const std::string& type, b2Vec2 at = SKY, int width = 0, int height = 0) {
    auto* b = Pool::instance->takeBlock(type);
    if (width == 0 && height == 0) {
      const auto& texture = b->model()->normalPicture->texture();
      width = Numbers::toInt32(texture->width() * Assets::getHDScaleTransform());
      height = Numbers::toInt32(texture->height() * Assets::getHDScaleTransform());
    }
    b->init(width, height);
    place(b->body(), at);
    b->setPosition(at.x * 30, at.y * 30);
    return b;
  }
  ProjectileView* projectile(int level, b2Vec2 at, bool explosive) {
    auto* p = Pool::instance->takeProjectile("Projectile" + std::to_string(level));
    p->init(0, {0, 0}, true, false, false, false, explosive);
    place(p->body(), at);
    return p;
  }
  static const b2Fixture* fixture(UnitView* u, const char* name) {
    for (b2Fixture* f = u->body()->GetFixtureList(); f; f = f->GetNext()) {
      auto tag = f->GetUserData().pointer;
      if (tag && std::strcmp(reinterpret_cast<const char*>(tag), name) == 0) return f;
    }
    return nullptr;
  }

  BattleHarness h;
  GameModel* m = nullptr;
};

}  // namespace

TEST_F(Combat, UnitDamageWorkedHits) {
  struct Row {
    const char* key;
    const char* part;
    double speedSquared;
    int level;
    double impulse;
    bool rage;
    int armour, intellect, rageLevel;
    int shown;  // 0: no effect
    int health;
  };
  const Row rows[] = {
      {"EnemyUnit1", "Torso", 1500, 1, 0, false, 1, 1, 1, 25, 75},
      {"EnemyUnit1", "Torso", 2500, 1, 0, false, 1, 1, 1, 42, 58},
      {"EnemyUnit1", "Legs", 2500, 1, 0, true, 1, 3, 2, 29, 71},
      {"EnemyUnit2", "Head", 3000, 4, 0, false, 1, 1, 1, 132, 0},
      {"Hero", "Torso", 900, 5, 0, false, 3, 1, 1, 58, 42},
      {"EnemyUnit2", nullptr, 200, 0, 60, false, 1, 1, 1, 2, 98},
      {"EnemyUnit5", "Torso", 1000, 1, 0, false, 1, 1, 1, 1, 99},
      {"EnemyUnit5", "Torso", 900, 1, 0, false, 1, 1, 1, 0, 100},
      {"Unit1", "Head", 1500, 1, 0, false, 1, 1, 1, 25, 75},  // no head factor on the player's side
      {"Unit1", "Legs", 1500, 1, 0, false, 1, 1, 1, 13, 87},
  };
  for (const Row& r : rows) {
    GameData::hero.armor = r.armour;
    GameData::hero.intellect = r.intellect;
    GameData::heroAbilities[0].level = r.rageLevel;
    UnitView* u = unit(r.key);
    u->model()->showDamage = false;
    bool dead = u->doDamage(r.part ? fixture(u, r.part) : nullptr, r.speedSquared, r.level, r.impulse, r.rage);
    EXPECT_EQ(u->model()->health, r.health) << r.key << " " << r.speedSquared;
    if (r.shown) {
      EXPECT_EQ(u->model()->damageReceived, r.shown) << r.key << " " << r.speedSquared;
    }
    EXPECT_EQ(dead, r.health == 0) << r.key;
    EXPECT_EQ(u->model()->killUnit, r.health == 0) << r.key;
    // A unit whose death waits for its next frame takes no further hits.
    if (dead) {
      EXPECT_TRUE(u->doDamage(nullptr, 2000, 0, 500));
    }
    m->poolUnit(u);
  }
  GameData::hero.armor = GameData::hero.intellect = 1;
  GameData::heroAbilities[0].level = 1;
}

TEST_F(Combat, BlockDamageWorkedHits) {
  auto stone = Assets::getTexture("GrassLand Stone");
  ASSERT_TRUE(stone);
  const double placed = 2 * Assets::getHDScaleTransform();
  const int doubleW = Numbers::toInt32(stone->width() * placed), doubleH = Numbers::toInt32(stone->height() * placed);
  struct Row {
    const char* type;
    int width, height;
    double speedSquared;
    int level;
    double impulse;
    int health;  // after the hit
    bool damagedPicture, destroyed;
  };
  const Row rows[] = {
      {"STONE", 0, 0, 300, 5, 0, 5, true, false},
      {"WOOD", 0, 0, 750, 4, 0, 34, true, false},
      {"GUNPOWDER", 0, 0, 300, 1, 0, 20, false, true},
      {"WOOD", 0, 0, 60, 0, 150, 98, false, false},
      {"STONE", doubleW, doubleH, 1500, 1, 0, 84, false, false},
      {"WOOD", 0, 0, 2000, 0, 43.75, 76, false, false},
      // Slow, still judged at its speed: 30 x (100 x 1/1500) is 2.
      {"STONE", 0, 0, 100, 1, 0, 98, false, false},
  };
  for (const Row& r : rows) {
    BlockView* b = block(r.type, SKY, r.width, r.height);
    bool destroyed = b->doDamage(r.speedSquared, r.level, false, r.impulse);
    EXPECT_EQ(b->model()->health, r.health) << r.type << " " << r.speedSquared;
    EXPECT_EQ(b->model()->damaged, r.damagedPicture) << r.type;
    EXPECT_EQ(destroyed, r.destroyed) << r.type;
    EXPECT_EQ(b->pool, r.destroyed) << r.type;
    // Once out of play a block answers true and takes nothing.
    if (destroyed) {
      EXPECT_TRUE(b->doDamage(1500, 5));
    }
    b->putInPool();
  }
}

// Forts place their blocks at one size on every screen, and a block is as strong on every screen:
// the base damage of a plain hit (no projectile level, no impulse, squared speed 1500).
TEST(BlockStrength, AFortBlockTakesTheSameBaseDamageOnEveryScreen) {
  struct Row {
    const char* type;
    int width, height;  // as the fort layouts give them
    int base;
  };
  const Row rows[] = {{"STONE", 40, 40, 15},         {"WOOD", 40, 40, 25},       {"CRATE", 40, 40, 25},
                      {"WOOD_LONG_SLIM", 160, 20, 11}, {"STONE_LONG", 160, 40, 6}, {"STONE_LONG_SLIM", 120, 20, 9}};
  for (auto [w, h] : {std::pair{720, 480}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
    BattleHarness harness(w, h);
    ASSERT_TRUE(harness.enterBattle());
    ASSERT_TRUE(harness.waitForScene());
    for (const Row& r : rows) {
      auto* b = Pool::instance->takeBlock(r.type);
      ASSERT_NE(b, nullptr) << r.type;
      b->init(Numbers::toInt32(r.width * Quorrin::HDScaleFactor.x), Numbers::toInt32(r.height * Quorrin::HDScaleFactor.x));
      b->doDamage(1500, 0);
      EXPECT_EQ(b->model()->damage, r.base) << r.type << " at " << w << "x" << h;
      b->putInPool();
    }
  }
}

TEST_F(Combat, ABlastPushesABodyDownItsRayAndSkipsTheFriendly) {
  // A small crate straight below the centre, its top face 5 m away: ray 0 reaches it alone.
  BlockView* crate = block("CRATE", b2Vec2(SKY.x, SKY.y + 5 + 0.5f), 30, 30);
  UnitView* friendUnit = unit("Unit1", b2Vec2(SKY.x + 4, SKY.y));
  GameData::heroAbilities[3].level = 1;
  GameData::hero.intellect = 1;
  ProjectileView* shot = projectile(3, SKY, true);
  shot->consume();
  b2Vec2 v = crate->body()->GetLinearVelocity();
  EXPECT_NEAR(v.x, 0, 1e-4);
  EXPECT_NEAR(v.y, 7.0, 1e-3);  // 175 per ray over 5 squared
  EXPECT_LT(crate->model()->health, 100);
  EXPECT_FLOAT_EQ(friendUnit->body()->GetLinearVelocity().Length(), 0);
  EXPECT_EQ(friendUnit->model()->health, 100);

  // Consumed once: a second report of the same shot sets nothing off.
  crate->body()->SetLinearVelocity(b2Vec2(0, 0));
  int health = crate->model()->health;
  shot->consume();
  EXPECT_FLOAT_EQ(crate->body()->GetLinearVelocity().Length(), 0);
  EXPECT_EQ(crate->model()->health, health);
  EXPECT_TRUE(shot->pool && shot->inPool);
}

TEST_F(Combat, AChainOfKegsGoesOffOneAfterTheOtherEachOnce) {
  BlockView* kegs[3] = {block("GUNPOWDER", SKY), block("GUNPOWDER", b2Vec2(SKY.x + 3, SKY.y)),
                        block("GUNPOWDER", b2Vec2(SKY.x + 6, SKY.y))};
  BlockView* probe = block("STONE", b2Vec2(SKY.x + 12, SKY.y));
  kegs[0]->demolish();
  for (BlockView* keg : kegs) {
    EXPECT_TRUE(keg->exploded());
    EXPECT_TRUE(keg->pool);
  }
  EXPECT_GT(probe->body()->GetLinearVelocity().x, 0);  // reached only by the last keg

  // A keg touching two enemies in one step is demolished twice: the second does nothing.
  probe->body()->SetLinearVelocity(b2Vec2(0, 0));
  int health = probe->model()->health;
  kegs[2]->demolish();
  EXPECT_FLOAT_EQ(probe->body()->GetLinearVelocity().Length(), 0);
  EXPECT_EQ(probe->model()->health, health);
}

TEST_F(Combat, AShotThatBreaksABlockFliesOnAtHalfItsEntrySpeed) {
  BlockView* wood = block("WOOD", b2Vec2(SKY.x + 2, SKY.y));
  wood->model()->health = 1;
  ProjectileView* shot = projectile(5, SKY, false);
  shot->body()->SetLinearVelocity(b2Vec2(30, 0));
  b2Vec2 entry(0, 0);
  bool broken = false;
  for (int i = 0; i < 30 && !broken; ++i) {
    entry = shot->body()->GetLinearVelocity();
    h.frames(1);
    broken = wood->inPool;
  }
  ASSERT_TRUE(broken);
  EXPECT_NEAR(shot->body()->GetLinearVelocity().x, 0.5 * entry.x, 1.0);
}

TEST_F(Combat, BordersConsumeWhatCrossesThemAndTheLoopPoolsItAfterTheStep) {
  b2Vec2 at = m->border->GetPosition();
  BlockView* b = block("WOOD", at);
  m->blocks.push_back(b);
  h.frames(1);
  EXPECT_TRUE(b->inPool);
  h.frames(1);
  EXPECT_EQ(std::find(m->blocks.begin(), m->blocks.end(), b), m->blocks.end());
  EXPECT_FALSE(b->body()->IsEnabled());
}

TEST_F(Combat, AKillPaysOnceAndAPooledPendingKillPaysNothing) {
  const std::int32_t coins = GameData::coins, power = GameData::abilityPower;
  UnitView* enemy = unit("EnemyUnit2");
  enemy->model()->kill();
  enemy->model()->kill();
  EXPECT_EQ(GameData::coins, coins + 20);
  EXPECT_EQ(GameData::abilityPower, std::min(power + 2, GameData::maxAbilityPowerCost()));
  m->poolUnit(enemy);

  UnitView* doomed = unit("EnemyUnit3");
  ASSERT_TRUE(doomed->doDamage(nullptr, 3000, 5, 0));
  m->poolUnit(doomed);
  doomed->init();
  place(doomed->body(), SKY);
  h.frames(2);
  EXPECT_TRUE(doomed->alive());
  EXPECT_EQ(doomed->model()->health, 100);
  EXPECT_EQ(GameData::coins, coins + 20);
  m->poolUnit(doomed);
}

TEST_F(Combat, TheHerosDragFiresIntoTheFortAndTheEnemyShootsBackNearItsSolvedAngle) {
  // Seeded, so that the enemy's error is not the 0 of a draw of 0.5.
  std::mt19937 generator(11);
  Utilities::setRandomSource(
      [generator]() mutable { return std::uniform_real_distribution<double>(0.0, 1.0)(generator); });
  ASSERT_TRUE(h.runUntil([this] { return !m->unitsMoving && m->heroTurn; }, 1500));
  h.frames(30);
  UnitView* hero = m->friendlyUnits[0];
  ASSERT_TRUE(hero->selectedUnit);
  EXPECT_TRUE(hero->glowing());

  // Aim at the middle block of the fort with the solver, then drag the opposite way.
  BlockView* target = m->blocks[m->blocks.size() / 2];
  Trajectory solver(GameModel::gravity.y);
  solver.calculateVelocityAndAngle({hero->x() / 30, (hero->y() - 40) / 30}, {target->x() / 30, target->y() / 30},
                                   50, PI / 4);
  AimGesture drag(h, 1, *hero);
  drag.press();
  ASSERT_NE(hero->aimView(), nullptr);
  ASSERT_TRUE(drag.waitForAimPose(*hero, 120));
  const double length = solver.getVelocity() / 50 * hero->controller()->maxDistance;
  drag.dragTo(AimGesture::pullFor(*hero->aimView(), solver.getAngle(), length), 6);
  EXPECT_TRUE(hero->model()->validShot);
  drag.release();
  ASSERT_FALSE(m->projectiles.empty());
  EXPECT_TRUE(m->projectiles.front()->model()->friendly);
  EXPECT_FALSE(hero->selectedUnit);

  // The shot lands in the fort: some block or enemy takes damage.
  auto fortHurt = [this] {
    for (auto* b : m->blocks)
      if (b->model()->health < 100 || b->pool) return true;
    for (auto* e : m->enemyUnits)
      if (e->model()->health < 100) return true;
    return false;
  };
  EXPECT_TRUE(h.runUntil(fortHurt, 300));

  // The enemy's turn: it aims and shoots back within its error of the solved angle.
  ASSERT_TRUE(h.runUntil([this] { return !m->heroTurn; }, 1500));
  ProjectileView* reply = nullptr;
  ASSERT_TRUE(h.runUntil(
      [this, &reply] {
        for (auto* p : m->projectiles)
          if (!p->model()->friendly) reply = p;
        return reply != nullptr;
      },
      600));
  UnitView* shooter = m->enemyUnits[static_cast<std::size_t>(m->selectedEnemyUnitIdx)];
  engine::Point v = reply->model()->launchVelocity;
  double fired = std::atan2(v.y, v.x);
  double solved = shooter->controller()->solvedAngle();
  double degrees = std::remainder(fired - solved, 2 * PI) * 180 / PI;
  EXPECT_LE(std::abs(degrees), 15 + 1e-6);
  EXPECT_NEAR(degrees, std::round(degrees), 1e-6) << "a whole number of degrees";
  EXPECT_NE(std::lround(degrees), 0) << "this seed draws an error";
}

TEST_F(Combat, TheEnemysAimErrorIsAWholeNumberOfDegreesFromMinus15To15) {
  UnitView* enemy = m->enemyUnits[0];
  auto& aim = *enemy->controller();
  auto error = [&] {
    aim.enemyAim(enemy);
    return (aim.shotAngle - aim.solvedAngle()) * 180 / PI;
  };
  // Each aim draws the target first, then the error.
  struct Row {
    double draw;
    int degrees;
  };
  const Row rows[] = {{0.0, -15}, {0.02, -15}, {0.04, -14}, {0.25, -8}, {0.48, -1},
                      {0.5, 0},   {0.75, 8},   {0.97, 15},  {std::nextafter(1.0, 0.0), 15}};
  for (const Row& r : rows) {
    std::vector<double> draws{0.0, r.draw};
    std::size_t next = 0;
    Utilities::setRandomSource([&draws, &next] { return draws.at(next++); });
    EXPECT_NEAR(error(), r.degrees, 1e-9) << r.draw;
  }
  // Seeded draws: always whole and within 15 degrees, and every one of the 31 values comes up.
  std::mt19937 generator(2027);
  Utilities::setRandomSource(
      [&generator] { return std::uniform_real_distribution<double>(0.0, 1.0)(generator); });
  std::set<long> seen;
  for (int i = 0; i < 400; ++i) {
    const double e = error();
    EXPECT_NEAR(e, std::round(e), 1e-9);
    EXPECT_LE(std::abs(e), 15 + 1e-9);
    seen.insert(std::lround(e));
  }
  EXPECT_EQ(seen.size(), 31u);
  Utilities::resetRandomSource();
  enemy->model()->enemyTimer->reset();
}

TEST_F(Combat, AFriendlyHitFlinchesAndAnEnemyKilledInItsWaitNeverAims) {
  UnitView* hero = m->friendlyUnits[0];
  auto tint = [hero] {
    engine::Armature& armature = *hero->model()->armature;
    std::set<std::uint32_t> colours;
    for (int i = 0; i < armature.numSlots(); ++i) colours.insert(armature.slotAt(i).color());
    return colours.size() == 1 ? *colours.begin() : 0x1000000u;  // one tint over every slot
  };
  struct Row {
    bool active;
    std::uint32_t hit, after;
  };
  // Inactive: the hit's red mixed with grey, channel by channel.
  for (Row r : {Row{true, 0xFF8888, 0xFFFFFF}, Row{false, 0xC38888, 0xAAAAAA}}) {
    hero->setActive(r.active);
    const std::int32_t health = hero->model()->health;
    EXPECT_FALSE(hero->doDamage(fixture(hero, "Torso"), 900, 1, 0));
    EXPECT_EQ(hero->model()->animation, "hit");
    EXPECT_LT(hero->model()->health, health);
    EXPECT_EQ(tint(), r.hit) << std::hex << tint();
    h.frames(1);
    EXPECT_NE(hero->healthBarView(), nullptr);
    ASSERT_TRUE(h.runUntil([hero] { return hero->model()->animation != "hit"; }, 120));
    EXPECT_EQ(tint(), r.after) << std::hex << tint();
  }
  hero->setActive(true);

  UnitView* enemy = m->enemyUnits[0];
  enemy->beginShooting();
  ASSERT_TRUE(enemy->doDamage(nullptr, 3000, 5, 0));
  h.frames(120);
  EXPECT_FALSE(enemy->alive());
  EXPECT_NE(enemy->model()->enemyTargetingPhase, 2);
  for (auto* p : m->projectiles) {
    EXPECT_TRUE(p->model()->friendly);
  }
}

TEST_F(Combat, AHealthBarHidesOneAndAHalfSecondsAfterAHitAndOneSecondAfterATouch) {
  struct Row {
    bool hit;
    int shownAt, fadingAt, goneAt;  // frames after it opens; the fade takes 12
  };
  for (Row r : {Row{true, 85, 95, 105}, Row{false, 55, 65, 75}}) {
    UnitView* enemy = unit("EnemyUnit1");
    if (r.hit) {
      ASSERT_FALSE(enemy->doDamage(nullptr, 1500, 1, 0));
    } else {
      enemy->model()->showHealthBar();
    }
    ASSERT_NE(enemy->healthBarView(), nullptr);
    h.frames(r.shownAt);
    ASSERT_NE(enemy->healthBarView(), nullptr) << r.hit;
    EXPECT_EQ(enemy->healthBarView()->alpha(), 1.0) << r.hit;
    h.frames(r.fadingAt - r.shownAt);
    ASSERT_NE(enemy->healthBarView(), nullptr) << r.hit;
    EXPECT_LT(enemy->healthBarView()->alpha(), 1.0) << r.hit;
    h.frames(r.goneAt - r.fadingAt);
    EXPECT_EQ(enemy->healthBarView(), nullptr) << r.hit;
    m->poolUnit(enemy);
  }
}

TEST_F(Combat, AHitDuringTheHealthBarsFadeReopensItOnlyAfterTheFade) {
  auto bars = [](UnitView* u) {
    int n = 0;
    for (int i = 0; i < u->numChildren(); ++i)
      if (dynamic_cast<HealthBarView*>(u->getChildAt(i).get())) ++n;
    return n;
  };
  UnitView* enemy = unit("EnemyUnit1");
  ASSERT_FALSE(enemy->doDamage(nullptr, 1500, 1, 0));
  h.frames(95);  // 0.5 s of the red part, 1 s of waiting: the fade-out is under way
  ASSERT_NE(enemy->healthBarView(), nullptr);
  ASSERT_LT(enemy->healthBarView()->alpha(), 1.0);
  ASSERT_FALSE(enemy->doDamage(nullptr, 1500, 1, 0));
  h.frames(1);
  EXPECT_EQ(bars(enemy), 1) << "no second bar over the fading one";
  EXPECT_EQ(enemy->model()->healthBarState, WindowState::OPEN);
  h.frames(15);
  EXPECT_EQ(enemy->healthBarView(), nullptr);
  EXPECT_EQ(bars(enemy), 0);
  EXPECT_EQ(enemy->model()->healthBarState, WindowState::OPEN) << "waits for a later update";
  enemy->model()->updateView();
  ASSERT_NE(enemy->healthBarView(), nullptr);
  EXPECT_EQ(bars(enemy), 1);
  EXPECT_EQ(enemy->model()->healthBarState, WindowState::IDLE);
  m->poolUnit(enemy);
  EXPECT_EQ(bars(enemy), 0);
}

TEST_F(Combat, WithNobodyLeftToAimAtTheEnemyPassesWithoutAShot) {
  for (auto* u : m->friendlyUnits) u->model()->kill();
  UnitView* enemy = m->enemyUnits[0];
  m->heroTurn = false;
  enemy->selectUnit();
  enemy->beginShooting();
  ASSERT_TRUE(h.runUntil([enemy] { return enemy->model()->enemyInShootingPhase; }, 60));
  ASSERT_TRUE(h.runUntil([enemy] { return !enemy->model()->enemyInShootingPhase; }, 120));
  EXPECT_FALSE(enemy->selectedUnit);
  EXPECT_TRUE(m->sleepingCheck);  // the turn moves on once the world settles
  EXPECT_TRUE(h.runUntil([this] { return !m->sleepingCheck; }, 600));
  EXPECT_TRUE(m->projectiles.empty());
}

TEST_F(Combat, ABlockCracksOnceThenBreaksAndTheKillIsSavedWithTheRecord) {
  BlockView* stone = block("STONE");
  EXPECT_FALSE(stone->doDamage(300, 5));
  EXPECT_TRUE(stone->model()->damaged);
  EXPECT_EQ(stone->model()->health, 5);
  EXPECT_TRUE(stone->doDamage(300, 5));
  EXPECT_TRUE(stone->pool && stone->inPool);
  stone->putInPool();

  const std::int32_t coins = GameData::coins;
  UnitView* commander = unit("Skarveth");
  ASSERT_TRUE(commander->doDamage(nullptr, 3000, 5, 0));
  h.frames(1);  // the death comes on the unit's own next frame
  EXPECT_FALSE(commander->alive());
  EXPECT_EQ(GameData::coins, coins + 30);
  // Neither is written at the kill; both ride on the next save of the record.
  ASSERT_TRUE(GameData::saveToDisk());
  auto record = GameData::toRecord();
  EXPECT_EQ(record["savedCoins"].get<std::int32_t>(), coins + 30);
  EXPECT_EQ(record["savedAbilityPower"].get<std::int32_t>(), GameData::abilityPower);
  m->poolUnit(commander);
}

TEST_F(Combat, AShotAcrossTheHeadAndTheTorsoHurtsOnceAndIsConsumed) {
  UnitView* enemy = unit("EnemyUnit1");
  const b2Vec2 at = enemy->body()->GetPosition();
  ProjectileView* ball = projectile(5, b2Vec2(at.x, at.y - 1.5f), false);  // over both fixtures
  ball->body()->SetLinearVelocity(b2Vec2(10, 0));
  ASSERT_TRUE(h.runUntil([ball] { return ball->collidedWithUnit; }, 3));
  const int shown = enemy->model()->damageReceived;
  // 400 x 100/1500 once, doubled when the head's contact is judged first: never both.
  EXPECT_TRUE(std::abs(shown - 27) <= 1 || std::abs(shown - 53) <= 1) << shown;
  EXPECT_EQ(enemy->model()->health, 100 - shown);
  EXPECT_TRUE(ball->inPool);
  h.frames(2);
  EXPECT_EQ(enemy->model()->health, 100 - shown);
  m->poolUnit(enemy);
}
