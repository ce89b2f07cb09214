// The fight through the real game, headless on the manual clock: damage tables on real units and
// blocks, blasts and kegs in the battle's own world, and a turn of shots between the two sides.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Slot.h"
#include "engine/render/Texture.h"
#include "game/display/Image.h"
#include "game/control/Camera.h"
#include "game/generic/BodyKind.h"
#include "game/generic/ContactListener.h"
#include "game/generic/GameData.h"
#include "game/generic/Pool.h"
#include "game/generic/ShowQueue.h"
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
  // The random source is shared by the whole program. Restoring it here also works when an
  // assertion has ended the test early.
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
    // In play as a fort's block is, so that the frame loop can hand it back when it breaks.
    m->blocks.push_back(b);
    return b;
  }
  ProjectileView* projectile(int level, b2Vec2 at, bool explosive) {
    auto* p = Pool::instance->takeProjectile("Projectile" + std::to_string(level));
    p->init({.friendly = true, .explosive = explosive});
    place(p->body(), at);
    m->projectiles.push_back(p);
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
    bool dead = u->doDamage({.fixture = r.part ? fixture(u, r.part) : nullptr,
                             .squaredSpeed = r.speedSquared,
                             .projectileLevel = r.level,
                             .impulse = r.impulse,
                             .attackerInRage = r.rage});
    EXPECT_EQ(u->model()->health, r.health) << r.key << " " << r.speedSquared;
    if (r.shown) {
      EXPECT_EQ(u->model()->damageReceived, r.shown) << r.key << " " << r.speedSquared;
    }
    EXPECT_EQ(dead, r.health == 0) << r.key;
    EXPECT_EQ(u->model()->killUnit, r.health == 0) << r.key;
    // A unit whose death waits for its next frame takes no further hits.
    if (dead) {
      EXPECT_TRUE(u->doDamage({.squaredSpeed = 2000, .impulse = 500}));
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
    bool destroyed = b->doDamage({.squaredSpeed = r.speedSquared, .projectileLevel = r.level, .impulse = r.impulse});
    EXPECT_EQ(b->model()->health, r.health) << r.type << " " << r.speedSquared;
    EXPECT_EQ(b->model()->damaged, r.damagedPicture) << r.type;
    EXPECT_EQ(destroyed, r.destroyed) << r.type;
    EXPECT_EQ(b->pool, r.destroyed) << r.type;
    // Once out of play a block answers true and takes nothing.
    if (destroyed) {
      EXPECT_TRUE(b->doDamage({.squaredSpeed = 1500, .projectileLevel = 5}));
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
      b->doDamage({.squaredSpeed = 1500});
      EXPECT_EQ(b->model()->damage, r.base) << r.type << " at " << w << "x" << h;
      b->putInPool();
    }
  }
}

TEST_F(Combat, ABlastPushesABodyDownItsRayAndSkipsTheFriendly) {
  // A small crate straight below the centre, its top face 5 m away: ray 0 reaches it alone.
  BlockView* crate = block("CRATE", b2Vec2(SKY.x, SKY.y + 5 + 0.5f), 30, 30);
  // At 4 m the friend is nearer to the blast than the crate, so distance cannot be what spares it.
  UnitView* friendUnit = unit("Unit1", b2Vec2(SKY.x + 4, SKY.y));
  GameData::heroAbilities[3].level = 1;
  GameData::hero.intellect = 1;
  ProjectileView* shot = projectile(3, SKY, true);
  shot->consume();
  // Read straight after the blast with no frame in between, so gravity has added nothing: 175 / 25
  // is 7, and positive y points down.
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

// The kegs stand 3 m apart and no frame runs before the checks, so the whole chain happens inside
// the first demolish(). Each blast also reaches the keg before it, and the mark left by exploded()
// is what keeps two neighbours from setting each other off without end.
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
  // With one point of health left, the first contact is sure to break the block.
  wood->model()->health = 1;
  ProjectileView* shot = projectile(5, SKY, false);
  shot->body()->SetLinearVelocity(b2Vec2(30, 0));
  b2Vec2 entry(0, 0);
  bool broken = false;
  for (int i = 0; i < 30 && !broken; ++i) {
    // The speed is taken before each frame, because the step that breaks the block already changes
    // it. When the loop ends, `entry` holds the speed just before the hit. At 30 m/s the shot
    // covers about half a metre a frame, so 30 frames are ample for the 2 m.
    entry = shot->body()->GetLinearVelocity();
    h.frames(1);
    broken = wood->inPool;
  }
  ASSERT_TRUE(broken);
  EXPECT_NEAR(shot->body()->GetLinearVelocity().x, 0.5 * entry.x, 1.0);
}

TEST_F(Combat, BordersConsumeWhatCrossesThemAndTheLoopPoolsItAfterTheStep) {
  b2Vec2 at = GameModel::world->position(m->border);
  BlockView* b = block("WOOD", at);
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
  ASSERT_TRUE(doomed->doDamage({.squaredSpeed = 3000, .projectileLevel = 5}));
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
    EXPECT_FALSE(hero->doDamage({.fixture = fixture(hero, "Torso"), .squaredSpeed = 900, .projectileLevel = 1}));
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
  ASSERT_TRUE(enemy->doDamage({.squaredSpeed = 3000, .projectileLevel = 5}));
  h.frames(120);
  EXPECT_FALSE(enemy->alive());
  EXPECT_NE(enemy->model()->enemyPhase, UnitModel::EnemyPhase::WaitingToShoot);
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
      ASSERT_FALSE(enemy->doDamage({.squaredSpeed = 1500, .projectileLevel = 1}));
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
  ASSERT_FALSE(enemy->doDamage({.squaredSpeed = 1500, .projectileLevel = 1}));
  h.frames(95);  // 0.5 s of the red part, 1 s of waiting: the fade-out is under way
  ASSERT_NE(enemy->healthBarView(), nullptr);
  ASSERT_LT(enemy->healthBarView()->alpha(), 1.0);
  ASSERT_FALSE(enemy->doDamage({.squaredSpeed = 1500, .projectileLevel = 1}));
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

// A pooled unit keeps its enemy timer, aim overlay and health bar for the battle: each spawn and each
// open re-arms them, and a re-armed one behaves as a new one.
TEST_F(Combat, APooledUnitReArmsItsTimerAimAndHealthBar) {
  UnitView* enemy = unit("EnemyUnit1");
  engine::Timer* timer = enemy->model()->enemyTimer.get();
  ASSERT_NE(timer, nullptr);
  ASSERT_FALSE(enemy->doDamage({.squaredSpeed = 1500, .projectileLevel = 1}));
  HealthBarView* bar = enemy->healthBarView();
  ASSERT_NE(bar, nullptr);
  enemy->beginShooting();
  ASSERT_TRUE(timer->running());
  m->poolUnit(enemy);
  EXPECT_FALSE(timer->running());

  ASSERT_EQ(unit("EnemyUnit1"), enemy) << "the pool hands the last unit back first";
  EXPECT_EQ(enemy->model()->enemyTimer.get(), timer);
  EXPECT_FALSE(timer->running());
  EXPECT_EQ(timer->currentCount(), 0);
  ASSERT_FALSE(enemy->doDamage({.squaredSpeed = 1500, .projectileLevel = 1}));
  ASSERT_EQ(enemy->healthBarView(), bar);
  EXPECT_EQ(bar->alpha(), 0.0) << "it fades in again";
  h.frames(95);
  EXPECT_EQ(enemy->healthBarView(), bar) << "it hides on its own wait, as a new bar does";
  ASSERT_LT(bar->alpha(), 1.0);
  h.frames(15);
  EXPECT_EQ(enemy->healthBarView(), nullptr);
  enemy->beginShooting();
  EXPECT_TRUE(timer->running()) << "the re-armed timer paces the shot";
  m->poolUnit(enemy);

  UnitView* hero = m->friendlyUnits.front();
  hero->model()->showAim();
  AimView* aim = hero->aimView();
  ASSERT_NE(aim, nullptr);
  const double pivotX = aim->pivotX(), pivotY = aim->pivotY();
  hero->model()->hideAim();
  EXPECT_EQ(hero->aimView(), nullptr);
  hero->model()->showAim();
  ASSERT_EQ(hero->aimView(), aim) << "the fading overlay is taken back, not a second one built";
  EXPECT_EQ(aim->pivotX(), pivotX) << "placed by its range alone, as at its first open";
  EXPECT_EQ(aim->pivotY(), pivotY);
  EXPECT_EQ(aim->parent(), hero);
  h.frames(15);
  EXPECT_EQ(aim->alpha(), 1.0);
  EXPECT_EQ(aim->parent(), hero) << "the earlier fade-out no longer removes it";
  hero->model()->hideAim();
}

// The enemy's shot goes through its phases in order, each wait on its timer, and a stop during the
// ready-aim lowers the weapon and leaves it waiting to ready again.
TEST_F(Combat, AnEnemyShotGoesThroughItsPhasesInOrder) {
  using Phase = UnitModel::EnemyPhase;
  UnitView* enemy = m->enemyUnits[0];
  UnitModel* model = enemy->model().get();
  m->heroTurn = false;
  enemy->selectUnit();
  enemy->beginShooting();
  EXPECT_EQ(model->enemyPhase, Phase::WaitingToReady);
  EXPECT_TRUE(model->enemyTimer->running());
  ASSERT_TRUE(h.runUntil([model] { return model->enemyPhase != Phase::WaitingToReady; }, 60));
  EXPECT_EQ(model->enemyPhase, Phase::ReadyingAim);
  EXPECT_EQ(model->armature->currentAnimation(), "readyAim");
  EXPECT_FALSE(model->enemyTimer->running());
  ASSERT_TRUE(h.runUntil([model] { return model->enemyPhase != Phase::ReadyingAim; }, 120));
  EXPECT_EQ(model->enemyPhase, Phase::WaitingToShoot);
  EXPECT_TRUE(model->enemyTimer->running());
  const std::size_t flying = m->projectiles.size();
  ASSERT_TRUE(h.runUntil([model] { return model->enemyPhase != Phase::WaitingToShoot; }, 60));
  EXPECT_EQ(model->enemyPhase, Phase::Idle);
  EXPECT_GT(m->projectiles.size(), flying) << "it fired";
  EXPECT_FALSE(enemy->selectedUnit);

  enemy->selectUnit();
  enemy->beginShooting();
  ASSERT_TRUE(h.runUntil([model] { return model->enemyPhase == Phase::ReadyingAim; }, 60));
  model->stopShooting();
  EXPECT_EQ(model->enemyPhase, Phase::WaitingToReady);
  EXPECT_FALSE(model->enemyTimer->running());
  EXPECT_EQ(model->animation, "static");
  const std::vector<ProjectileView*> before = m->projectiles;
  h.frames(120);
  EXPECT_EQ(model->enemyPhase, Phase::WaitingToReady) << "nothing fires once stopped";
  for (auto* p : m->projectiles)
    EXPECT_NE(std::find(before.begin(), before.end(), p), before.end()) << "no new shot";
}

TEST_F(Combat, WithNobodyLeftToAimAtTheEnemyPassesWithoutAShot) {
  for (auto* u : m->friendlyUnits) u->model()->kill();
  UnitView* enemy = m->enemyUnits[0];
  m->heroTurn = false;
  enemy->selectUnit();
  enemy->beginShooting();
  ASSERT_TRUE(h.runUntil([enemy] { return enemy->model()->enemyInShootingPhase(); }, 60));
  ASSERT_TRUE(h.runUntil([enemy] { return !enemy->model()->enemyInShootingPhase(); }, 120));
  EXPECT_FALSE(enemy->selectedUnit);
  EXPECT_TRUE(m->sleepingCheck);  // the turn moves on once the world settles
  EXPECT_TRUE(h.runUntil([this] { return !m->sleepingCheck; }, 600));
  EXPECT_TRUE(m->projectiles.empty());
}

TEST_F(Combat, ABlockCracksOnceThenBreaksAndTheKillIsSavedWithTheRecord) {
  BlockView* stone = block("STONE");
  EXPECT_FALSE(stone->doDamage({.squaredSpeed = 300, .projectileLevel = 5}));
  EXPECT_TRUE(stone->model()->damaged);
  EXPECT_EQ(stone->model()->health, 5);
  EXPECT_TRUE(stone->doDamage({.squaredSpeed = 300, .projectileLevel = 5}));
  EXPECT_TRUE(stone->pool && stone->inPool);
  stone->putInPool();

  const std::int32_t coins = GameData::coins;
  UnitView* commander = unit("Skarveth");
  ASSERT_TRUE(commander->doDamage({.squaredSpeed = 3000, .projectileLevel = 5}));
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
  // 1.5 m above the body's centre the ball overlaps the head and the torso together, so one step
  // reports two contacts.
  ProjectileView* ball = projectile(5, b2Vec2(at.x, at.y - 1.5f), false);  // over both fixtures
  ball->body()->SetLinearVelocity(b2Vec2(10, 0));
  ASSERT_TRUE(h.runUntil([ball] { return ball->collidedWithUnit; }, 3));
  const int shown = enemy->model()->damageReceived;
  // 400 x 100/1500 once, doubled when the head's contact is judged first: never both.
  EXPECT_TRUE(std::abs(shown - 27) <= 1 || std::abs(shown - 53) <= 1) << shown;
  EXPECT_EQ(enemy->model()->health, 100 - shown);
  EXPECT_TRUE(ball->inPool);
  // Two more frames, to show that the consumed ball does no further harm at the place where it
  // hit.
  h.frames(2);
  EXPECT_EQ(enemy->model()->health, 100 - shown);
  m->poolUnit(enemy);
}

namespace {

// A contact of two fixtures as the physics engine hands it to the listener, without a world step:
// one manifold point, so that the contact has a point for its particles.
class Touching : public b2Contact {
public:
  Touching(b2Fixture* a, b2Fixture* b) : b2Contact(a, 0, b, 0) {
    m_manifold.pointCount = 1;
    m_manifold.type = b2Manifold::e_circles;
    m_manifold.localPoint.SetZero();
    m_manifold.points[0].localPoint.SetZero();
  }
  void Evaluate(b2Manifold*, const b2Transform&, const b2Transform&) override {}
};

b2Fixture* groundFixture() {
  for (b2Body* b = GameModel::world->box2d().GetBodyList(); b; b = b->GetNext())
    if (engine::PhysicsWorld::handleOf(b).is(BODY_GROUND) && b->GetFixtureList()) return b->GetFixtureList();
  return nullptr;
}

}  // namespace

TEST_F(Combat, ImpactsOfBlocksUnitsAndTheGroundFollowTheContactRules) {
  // Each pair: a block, an enemy or friendly unit, or "ground"; the velocities of the two bodies when
  // the contact begins (the squared speed is that of their sum); the contact's impulse. After: the
  // health of each side (-1: the block demolished; the ground has none).
  struct Row {
    const char* what;
    const char *a, *b;
    b2Vec2 va, vb;
    double impulse;
    bool suddenDeath;
    int healthA, healthB;
  };
  const Row rows[] = {
      {"a block resting on an enemy", "WOOD", "EnemyUnit1", {30, 0}, {0, 0}, 29.9, false, 100, 100},
      // 30 x 0.5 x (2500 / 1500)
      {"a block falling on an enemy", "WOOD", "EnemyUnit1", {20, 0}, {30, 0}, 30, false, -1, 75},
      {"the speed is of the sum: nothing", "WOOD", "EnemyUnit1", {10, 0}, {-10, 0}, 60, false, -1, 100},
      {"the speed is of the sum: 400", "WOOD", "EnemyUnit1", {10, 0}, {10, 0}, 60, false, -1, 92},
      {"a soldier of level 2 takes half", "WOOD", "EnemyUnit2", {20, 0}, {30, 0}, 60, false, -1, 75},
      {"sudden death: any impulse, a hit of 3 kills", "WOOD", "EnemyUnit1", {30, 0}, {0, 0}, 10, true, -1, 0},
      {"sudden death: a hit below 1 does nothing", "WOOD", "EnemyUnit1", {30, 0}, {0, 0}, 1, true, -1, 100},
      {"blocks: the impulse must pass 100", "WOOD", "WOOD", {50, 0}, {0, 0}, 100, false, 100, 100},
      {"blocks: the speed must reach 50", "WOOD", "WOOD", {7, 0}, {0, 0}, 500, false, 100, 100},
      // 25 x 2 = 50, x 50 / 1500 = 1.67, cut to 1
      {"blocks: just past both", "WOOD", "WOOD", {5, 5}, {0, 0}, 120, false, 99, 99},
      // 25 x 2 = 50 and 15 x 2 = 30, each x 1800 / 1500
      {"blocks: wood and stone", "WOOD", "STONE", {30, 30}, {0, 0}, 120, false, 40, 64},
      {"the ground: the impulse must pass 100", "WOOD", "ground", {50, 0}, {0, 0}, 100, false, 100, 0},
      {"the ground: the speed must reach 50", "WOOD", "ground", {7, 0}, {0, 0}, 500, false, 100, 0},
      // 25 x 2.5 = 62.5 cut to 62, x 50 / 1500 = 2.07 cut to 2
      {"a block on the ground", "WOOD", "ground", {5, 5}, {0, 0}, 150, false, 98, 0},
      {"an enemy's fall below 50", "EnemyUnit1", "ground", {7, 0}, {0, 0}, 600, false, 100, 0},
      // 600 x 0.5 x 50 / 1500
      {"an enemy's fall", "EnemyUnit1", "ground", {5, 5}, {0, 0}, 600, false, 90, 0},
      {"an enemy's fall: the impulse is capped at 1000", "EnemyUnit1", "ground", {5, 5}, {0, 0}, 5000, false,
       83, 0},
      {"an enemy in sudden death: any speed", "EnemyUnit1", "ground", {5, 0}, {0, 0}, 600, true, 0, 0},
      {"a friendly unit takes no fall damage", "Unit1", "ground", {50, 0}, {0, 0}, 1000, false, 100, 0},
  };
  ContactListener rules;
  for (const Row& r : rows) {
    UnitView* units[2] = {nullptr, nullptr};
    BlockView* blocks[2] = {nullptr, nullptr};
    b2Fixture* fixtures[2] = {nullptr, nullptr};
    const char* names[2] = {r.a, r.b};
    const b2Vec2 velocities[2] = {r.va, r.vb};
    for (int i = 0; i < 2; ++i) {
      const std::string name = names[i];
      b2Body* body = nullptr;
      if (name == "ground") {
        fixtures[i] = groundFixture();
      } else if (name.find("Unit") != std::string::npos) {
        units[i] = unit(name, b2Vec2(SKY.x + 4.0f * static_cast<float>(i), SKY.y));
        units[i]->setSuddenDeath(r.suddenDeath);
        body = units[i]->body();
      } else {
        blocks[i] = block(name, b2Vec2(SKY.x + 4.0f * static_cast<float>(i), SKY.y));
        body = blocks[i]->body();
      }
      if (body) {
        body->SetLinearVelocity(velocities[i]);
        fixtures[i] = body->GetFixtureList();
      }
      ASSERT_NE(fixtures[i], nullptr) << r.what;
    }
    Touching contact(fixtures[0], fixtures[1]);
    rules.BeginContact(&contact);
    b2ContactImpulse impulse{};
    impulse.count = 1;
    impulse.normalImpulses[0] = static_cast<float>(r.impulse);
    rules.PostSolve(&contact, &impulse);
    EXPECT_EQ(ContactListener::getContactIndex(engine::PhysicsWorld::handleOf(fixtures[0]),
                                               engine::PhysicsWorld::handleOf(fixtures[1])),
              -1)
        << r.what << ": judged once";
    const int expected[2] = {r.healthA, r.healthB};
    for (int i = 0; i < 2; ++i) {
      if (units[i]) {
        EXPECT_EQ(units[i]->model()->health, expected[i]) << r.what;
        m->poolUnit(units[i]);
      } else if (blocks[i]) {
        EXPECT_EQ(blocks[i]->pool ? -1 : blocks[i]->model()->health, expected[i]) << r.what;
        blocks[i]->putInPool();
      }
    }
  }
}

TEST_F(Combat, AnEnemyLeftOfTheScreensMiddleIsInSuddenDeathAndDiesOfAnyWholeHit) {
  auto* view = BattleHarness::view();
  const double line = view->mainLayer->globalToLocal(view->screenCenter).x;
  UnitView* left = unit("EnemyUnit1", b2Vec2(static_cast<float>((line - 60) / 30), SKY.y));
  UnitView* right = unit("EnemyUnit1", b2Vec2(static_cast<float>((line + 60) / 30), SKY.y));
  m->enemyUnits.push_back(left);
  m->enemyUnits.push_back(right);
  h.frames(1);
  EXPECT_TRUE(left->suddenDeath());
  EXPECT_FALSE(right->suddenDeath());
  place(left->body(), b2Vec2(static_cast<float>((line + 120) / 30), SKY.y));
  h.frames(1);
  EXPECT_TRUE(left->suddenDeath()) << "the mark stays";

  // A rock at the squared speed 50 does 0.83: dropped; at 60 it does 1: death.
  EXPECT_FALSE(left->doDamage({.fixture = fixture(left, "Torso"), .squaredSpeed = 50, .projectileLevel = 1}));
  EXPECT_EQ(left->model()->health, 100);
  EXPECT_TRUE(left->doDamage({.fixture = fixture(left, "Torso"), .squaredSpeed = 60, .projectileLevel = 1}));
  EXPECT_EQ(left->model()->health, 0);
  EXPECT_FALSE(right->doDamage({.fixture = fixture(right, "Torso"), .squaredSpeed = 60, .projectileLevel = 1}));
  EXPECT_EQ(right->model()->health, 99);
  m->enemyUnits.resize(m->enemyUnits.size() - 2);
  m->poolUnit(left);
  m->poolUnit(right);
}

TEST_F(Combat, TheEnemiesShootInListOrderWrappingAndSkippingTheDead) {
  // A third enemy beside the fort's two.
  UnitView* third = unit("EnemyUnit1");
  m->enemyUnits.push_back(third);
  ++m->enemyUnitsLength;
  ASSERT_EQ(m->enemyUnits.size(), 3u);
  struct Row {
    const char* alive;  // one mark per enemy in list order
    std::int32_t last, next;
  };
  const Row rows[] = {
      {"111", -1, 0},  // after a spawn, from the front
      {"111", 0, 1},  {"111", 2, 0},  // wrapping from the end
      {"101", 0, 2},  {"011", 2, 1},  // the dead skipped
      {"001", 2, 2},  {"010", -1, 1},  // a lone enemy shoots every time
  };
  for (const Row& r : rows) {
    for (std::size_t i = 0; i < 3; ++i) m->enemyUnits[i]->model()->alive = r.alive[i] == '1';
    m->heroTurn = true;
    m->selectedEnemyUnitIdx = r.last;
    m->forwardBtnClicked();
    EXPECT_FALSE(m->heroTurn) << r.alive << " after " << r.last;
    EXPECT_EQ(m->selectedEnemyUnitIdx, r.next) << r.alive << " after " << r.last;
    UnitView* shooter = m->enemyUnits[static_cast<std::size_t>(m->selectedEnemyUnitIdx)];
    EXPECT_TRUE(shooter->selectedUnit);
    EXPECT_TRUE(shooter->model()->enemyTimer->running()) << "its shot sequence begins";
  }
  for (auto* enemy : m->enemyUnits) {
    enemy->model()->alive = true;
    enemy->model()->stopShooting();
    enemy->deselectUnit();
  }
  m->forwardTimer->reset();
  m->enemyUnits.pop_back();
  --m->enemyUnitsLength;
  m->poolUnit(third);
}

TEST_F(Combat, EachUnitKindPlacesItsMuzzleAtItsDistanceAndAngleFromTheWeapon) {
  struct Row {
    const char* key;
    double distance, offset;  // design pixels; radians off the aim
  };
  const Row rows[] = {
      {"Hero", 55, -0.05},       {"Unit1", 30, -0.17},      {"Unit2", 25, 0},          {"Unit3", 55, -0.05},
      {"Unit4", 60, 0},          {"Unit5", 90, -0.08},      {"Skarveth", 55, 0.05},    {"EnemyUnit1", 10, 0.17},
      {"EnemyUnit2", 75, 0},     {"EnemyUnit3", 55, 0.05},  {"EnemyUnit4", 70, 0},     {"EnemyUnit5", 150, -0.03},
  };
  for (const Row& r : rows) {
    const bool isHero = std::string(r.key) == "Hero";
    UnitView* u = isHero ? m->friendlyUnits[0] : unit(r.key);
    UnitModel& model = *u->model();
    const double distance = r.distance * Quorrin::HDScaleFactor.x;
    EXPECT_DOUBLE_EQ(model.weaponToProjectileDistance, distance) << r.key;
    model.adjustProjectilePosition(0);
    engine::Bone* weapon = model.armature->bone("Weapon");
    ASSERT_NE(weapon, nullptr) << r.key;
    const double dx = model.projectilePosition.x - weapon->globalX() * Quorrin::HDScaleFactor.x;
    const double dy = model.projectilePosition.y - weapon->globalY() * Quorrin::HDScaleFactor.x;
    EXPECT_NEAR(std::hypot(dx, dy), distance, 1e-9) << r.key;
    // An enemy aims to the left: its angle 0 is turned to -pi before the offset.
    const double aim = model.friendly ? 0 : -PI;
    EXPECT_NEAR(std::remainder(std::atan2(dy, dx) - (aim + r.offset), 2 * PI), 0, 1e-9) << r.key;
    if (!isHero) m->poolUnit(u);
  }
}

TEST_F(Combat, ALevelFourUnitFiresThreeBulletsFromJitteredPointsAtOneVelocity) {
  const double jitterX = 20 * Quorrin::HDScaleFactor.x, jitterY = 10 * Quorrin::HDScaleFactor.y;
  const double draws[] = {0.0, 0.0, 0.5, 0.5, std::nextafter(1.0, 0.0), std::nextafter(1.0, 0.0)};
  for (const char* key : {"Unit4", "EnemyUnit4"}) {
    UnitView* u = unit(key);
    std::size_t next = 0;
    Utilities::setRandomSource([&draws, &next] { return draws[next++ % 6]; });
    const std::size_t before = m->projectiles.size();
    const std::size_t sounds = h.audio->startCount();
    u->model()->movingPartRotation = -0.3;
    u->model()->adjustProjectilePosition(-0.3);
    const engine::Point muzzle = u->model()->projectilePosition;
    const engine::Point velocity{20, -5};
    u->model()->shoot(velocity);
    ASSERT_EQ(m->projectiles.size(), before + 3) << key;
    EXPECT_EQ(h.audio->startCount() - sounds, 1u) << key << ": one release sound";
    for (std::size_t i = 0; i < 3; ++i) {
      ProjectileView* bullet = m->projectiles[before + i];
      EXPECT_EQ(bullet->level(), 4);
      EXPECT_FALSE(bullet->heroShot());
      EXPECT_EQ(bullet->model()->friendly, u->friendly()) << key;
      EXPECT_EQ(bullet->model()->launchVelocity.x, velocity.x) << key;
      EXPECT_EQ(bullet->model()->launchVelocity.y, velocity.y) << key;
      const engine::Point jitter{std::floor(draws[2 * i] * (jitterX + 1)),
                                 std::floor(draws[2 * i + 1] * (2 * jitterY + 1)) - jitterY};
      const engine::Point at = u->toParent({muzzle.x + jitter.x, muzzle.y + jitter.y});
      EXPECT_NEAR(bullet->body()->GetPosition().x * 30, at.x, 0.01) << key << " bullet " << i;
      EXPECT_NEAR(bullet->body()->GetPosition().y * 30, at.y, 0.01) << key << " bullet " << i;
    }
    Utilities::resetRandomSource();
    while (m->projectiles.size() > before) m->poolProjectile(m->projectiles.back());
    m->poolUnit(u);
  }
}

TEST_F(Combat, AKilledUnitFallsThroughEverythingButTheAreaBorder) {
  struct Row {
    const char* key;
    bool inPlay;  // false: a border has consumed it first
    float impulseX;
  };
  for (Row r : {Row{"Unit1", true, -50}, Row{"EnemyUnit1", true, 50}, Row{"EnemyUnit1", false, 0}}) {
    UnitView* u = unit(r.key);
    b2Body* body = u->body();
    const float mass = body->GetMass();
    if (r.inPlay) {
      u->model()->kill();
    } else {
      u->consume();
    }
    EXPECT_FALSE(u->alive()) << r.key;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      EXPECT_EQ(f->GetFilterData().categoryBits, r.inPlay ? 256 : 2) << r.key;
      EXPECT_EQ(f->GetFilterData().maskBits, r.inPlay ? 64 : 236) << r.key;
    }
    EXPECT_EQ(body->IsFixedRotation(), !r.inPlay) << r.key;
    EXPECT_TRUE(body->IsEnabled());
    // The impulse (+-50, -100) at the centre of mass raised by 0.2 m, from rest.
    EXPECT_NEAR(body->GetLinearVelocity().x, r.impulseX / mass, 1e-3) << r.key;
    EXPECT_NEAR(body->GetLinearVelocity().y, r.inPlay ? -100 / mass : 0, 1e-3) << r.key;
    EXPECT_GE(body->GetAngularVelocity() * r.impulseX, 0) << r.key;
    if (r.inPlay) {
      EXPECT_NE(body->GetAngularVelocity(), 0) << r.key;
    }
    m->poolUnit(u);
  }

  // An enemy killed on the ground in the middle of the battle area drops through the ground and
  // leaves play only where it reaches the area border.
  ASSERT_TRUE(h.runUntil([this] { return m->heroTurn && !m->unitsMoving; }, 1500)) << "the borders placed";
  b2AABB frame;
  frame.lowerBound.Set(1e9f, 1e9f);
  frame.upperBound.Set(-1e9f, -1e9f);
  for (b2Fixture* f = GameModel::world->body(m->border)->GetFixtureList(); f; f = f->GetNext()) {
    auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
    for (const b2Vec2& v : {edge->m_vertex1, edge->m_vertex2}) {
      const b2Vec2 p = GameModel::world->body(m->border)->GetWorldPoint(v);
      frame.lowerBound = b2Min(frame.lowerBound, p);
      frame.upperBound = b2Max(frame.upperBound, p);
    }
  }
  const float middle = 0.5f * (frame.lowerBound.x + frame.upperBound.x);
  const float ground = static_cast<float>(m->getGroundHeight(Numbers::toInt32(middle * 30)) / 30.0);
  UnitView* enemy = unit("EnemyUnit1", b2Vec2(middle, ground - 2));
  enemy->model()->kill();
  b2Vec2 last = enemy->body()->GetPosition();
  ASSERT_TRUE(h.runUntil(
      [&] {
        if (enemy->inPool) return true;
        last = enemy->body()->GetPosition();
        return false;
      },
      900));
  EXPECT_GT(last.y, ground + 5) << "it fell through the ground";
  // Consumed as it reached an edge of the border: its origin within its own half height (3.3 m to its
  // feet) and a frame's fall of that edge.
  const float toEdge = std::min({last.x - frame.lowerBound.x, frame.upperBound.x - last.x,
                                 last.y - frame.lowerBound.y, frame.upperBound.y - last.y});
  EXPECT_LT(std::abs(toEdge), 4.5f) << last.x << ", " << last.y;
  h.frames(1);
  EXPECT_FALSE(enemy->body()->IsEnabled()) << "returned to its pool";
}

TEST_F(Combat, AShotReachingTheAreaBorderIsConsumedAndAnExplosiveOneExplodesThere) {
  for (bool explosive : {false, true}) {
    const b2Vec2 at = GameModel::world->position(m->border);
    ProjectileView* shot = projectile(3, at, explosive);
    const int shaking = BattleHarness::view()->camera->shakeFramesLeft();
    h.frames(1);
    EXPECT_TRUE(shot->inPool) << explosive;
    if (explosive) {
      // It exploded: one shake of 18 frames, of which this frame ran one.
      EXPECT_EQ(BattleHarness::view()->camera->shakeFramesLeft(), shaking + 17);
    } else {
      EXPECT_EQ(BattleHarness::view()->camera->shakeFramesLeft(), std::max(shaking - 1, 0));
    }
    h.frames(1);
    EXPECT_EQ(std::find(m->projectiles.begin(), m->projectiles.end(), shot), m->projectiles.end()) << explosive;
  }
}

namespace {

// Inside the physics step only the rules run: damage, kills and pushes happen in the contact, while the
// particles, sounds, health bars and camera shakes it asks for start right after the step, in the order
// asked.

// What has started, as a test can see it.
struct Shown {
  std::size_t sounds = 0;
  std::size_t freeParticles = 0;  // of the kind watched
  bool healthBar = false;
  int shakeFrames = 0;
  int health = 0;
  bool taken = false;
};

// The game's rules with a look at the world around the contact that a test watches: what has started
// when the rules are done inside the step, and (by calls queued before and after the rules' own) what
// has started when the queue reaches the calls asked before them and after them.
class Watching : public ContactListener {
public:
  b2Body* first = nullptr;
  b2Body* second = nullptr;
  std::function<bool()> happened;  // true once the rules judged the watched contact
  std::function<Shown()> look;
  Shown inStep, beforeItsCalls, afterItsCalls;
  bool holding = false;
  std::size_t waiting = 0;

  void PreSolve(b2Contact* contact, const b2Manifold* manifold) override {
    watch(contact, [&] { ContactListener::PreSolve(contact, manifold); });
  }
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
    watch(contact, [&] { ContactListener::PostSolve(contact, impulse); });
  }

private:
  template <class Rules>
  void watch(b2Contact* contact, Rules rules) {
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    const bool pair = (a == first && b == second) || (a == second && b == first);
    if (!pair || inStep.taken || happened()) {
      rules();
      return;
    }
    ShowQueue::play([this] { beforeItsCalls = take(); });
    rules();
    if (!happened()) return;
    inStep = take();
    holding = ShowQueue::holding();
    waiting = ShowQueue::waiting();
    ShowQueue::play([this] { afterItsCalls = take(); });
  }
  Shown take() {
    Shown s = look();
    s.taken = true;
    return s;
  }
};

// A battle with real emitters (taken while they play) and the rules watched.
class ShowAfterStep : public Combat {
protected:
  void SetUp() override {
    h.gpu = true;
    Combat::SetUp();
    if (HasFatalFailure()) return;
    GameModel::world->setContactListener(&watching);
  }
  void TearDown() override {
    static ContactListener rules;
    if (GameModel::world) GameModel::world->setContactListener(&rules);
    Combat::TearDown();
  }

  Shown now(const char* particle, UnitView* hurt = nullptr) const {
    Shown s;
    s.sounds = h.audio->startCount();
    s.freeParticles = Pool::instance->freeCount(particle);
    s.healthBar = hurt && hurt->healthBarView();
    s.shakeFrames = BattleHarness::view()->camera ? BattleHarness::view()->camera->shakeFramesLeft() : 0;
    s.health = hurt ? hurt->model()->health : 0;
    return s;
  }

  Watching watching;
};

}  // namespace

TEST_F(ShowAfterStep, AShotHurtsTheUnitInTheStepAndItsBloodSoundsAndHealthBarStartAfterIt) {
  UnitView* enemy = unit("EnemyUnit1");
  ProjectileView* ball = projectile(5, b2Vec2(SKY.x, SKY.y - 1.5f), false);
  ball->body()->SetLinearVelocity(b2Vec2(10, 0));

  const Shown start = now("blood", enemy);
  ASSERT_GT(start.freeParticles, 0u) << "the pool holds blood emitters";
  watching.first = ball->body();
  watching.second = enemy->body();
  watching.happened = [ball] { return ball->collidedWithUnit; };
  watching.look = [this, enemy] { return now("blood", enemy); };
  ASSERT_TRUE(h.runUntil([this] { return watching.inStep.taken; }, 3));

  // The rule ran in the step; nothing of what it shows had started.
  EXPECT_LT(watching.inStep.health, 100);
  EXPECT_TRUE(watching.holding);
  EXPECT_GE(watching.waiting, 4u) << "blood, squirt, the hit's sound, the damage and the bar wait";
  EXPECT_EQ(watching.inStep.sounds, start.sounds);
  EXPECT_EQ(watching.inStep.freeParticles, start.freeParticles);
  EXPECT_FALSE(watching.inStep.healthBar);

  // After the step, in the order asked: what came before the contact's calls finds none of them, what
  // came after finds them all.
  ASSERT_TRUE(watching.beforeItsCalls.taken && watching.afterItsCalls.taken);
  EXPECT_EQ(watching.beforeItsCalls.sounds, start.sounds);
  EXPECT_EQ(watching.beforeItsCalls.freeParticles, start.freeParticles);
  EXPECT_FALSE(watching.beforeItsCalls.healthBar);
  EXPECT_EQ(watching.afterItsCalls.sounds, start.sounds + 2) << "the squirt and the soldier's hit";
  EXPECT_EQ(watching.afterItsCalls.freeParticles, start.freeParticles - 1) << "one blood emitter";
  EXPECT_TRUE(watching.afterItsCalls.healthBar);
  EXPECT_EQ(ShowQueue::waiting(), 0u);
  EXPECT_FALSE(ShowQueue::holding());
  m->poolUnit(enemy);
}

TEST_F(ShowAfterStep, AnExplosiveShotsBlastPushesInTheStepAndItsFireSoundAndShakeStartAfterIt) {
  BlockView* crate = block("CRATE", b2Vec2(SKY.x + 2, SKY.y), 30, 30);
  ProjectileView* shot = projectile(5, SKY, true);
  shot->body()->SetLinearVelocity(b2Vec2(30, 0));

  const Shown start = now("explosion");
  ASSERT_GT(start.freeParticles, 0u) << "the pool holds explosion emitters";
  ASSERT_EQ(start.shakeFrames, 0);
  watching.first = shot->body();
  watching.second = crate->body();
  watching.happened = [shot] { return shot->pool; };
  watching.look = [this] { return now("explosion"); };
  ASSERT_TRUE(h.runUntil([this] { return watching.inStep.taken; }, 30));

  // The rules ran in the step: the shot broke the crate and went off.
  EXPECT_TRUE(crate->inPool);
  EXPECT_EQ(watching.inStep.sounds, start.sounds);
  EXPECT_EQ(watching.inStep.freeParticles, start.freeParticles);
  EXPECT_EQ(watching.inStep.shakeFrames, 0);

  ASSERT_TRUE(watching.beforeItsCalls.taken && watching.afterItsCalls.taken);
  EXPECT_EQ(watching.beforeItsCalls.sounds, start.sounds);
  EXPECT_EQ(watching.beforeItsCalls.shakeFrames, 0);
  EXPECT_GT(watching.afterItsCalls.sounds, start.sounds);
  EXPECT_EQ(watching.afterItsCalls.freeParticles, start.freeParticles - 1) << "one fire";
  EXPECT_GT(watching.afterItsCalls.shakeFrames, 0);
}
