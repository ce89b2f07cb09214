// Inside the battle's physics step only the rules run: damage, kills and pushes happen in the contact,
// while the particles, sounds, health bars and camera shakes it asks for start right after the step,
// in the order asked.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <functional>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "game/control/Camera.h"
#include "game/generic/ContactListener.h"
#include "game/generic/Pool.h"
#include "game/generic/ShowQueue.h"
#include "game/mvc/model/BlockModel.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;

namespace {

const b2Vec2 SKY(-400, -400);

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

class ShowAfterStep : public ::testing::Test {
protected:
  void SetUp() override {
    h.gpu = true;  // real emitters, that stay taken while they play
    ASSERT_TRUE(h.enterBattle());
    ASSERT_TRUE(h.waitForScene());
    m = BattleHarness::model();
    h.frames(2);
    GameModel::world->setContactListener(&watching);
  }
  void TearDown() override {
    static ContactListener rules;
    if (GameModel::world) GameModel::world->setContactListener(&rules);
  }

  static void place(b2Body* body, b2Vec2 at) {
    GameModel::world->setTransform(GameModel::world->handleOf(body), at, 0);
    body->SetLinearVelocity(b2Vec2(0, 0));
  }
  ProjectileView* projectile(int level, b2Vec2 at, bool explosive) {
    auto* p = Pool::instance->takeProjectile("Projectile" + std::to_string(level));
    p->init({.friendly = true, .explosive = explosive});
    place(p->body(), at);
    m->projectiles.push_back(p);
    return p;
  }
  Shown now(const char* particle, UnitView* unit = nullptr) const {
    Shown s;
    s.sounds = h.audio->startCount();
    s.freeParticles = Pool::instance->freeCount(particle);
    s.healthBar = unit && unit->healthBarView();
    s.shakeFrames = BattleHarness::view()->camera ? BattleHarness::view()->camera->shakeFramesLeft() : 0;
    s.health = unit ? unit->model()->health : 0;
    return s;
  }

  BattleHarness h;
  GameModel* m = nullptr;
  Watching watching;
};

}  // namespace

TEST_F(ShowAfterStep, AShotHurtsTheUnitInTheStepAndItsBloodSoundsAndHealthBarStartAfterIt) {
  auto* enemy = Pool::instance->takeUnit("EnemyUnit1");
  enemy->init();
  place(enemy->body(), SKY);
  enemy->setPosition(SKY.x * 30, SKY.y * 30);
  BattleHarness::view()->mainLayer->addChild(enemy->sharedSelf());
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
  auto* crate = Pool::instance->takeBlock("CRATE");
  crate->init(30, 30);
  const b2Vec2 at(SKY.x + 2, SKY.y);
  place(crate->body(), at);
  crate->setPosition(at.x * 30, at.y * 30);
  m->blocks.push_back(crate);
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
