// The battle's pools inside a real battle: the fill, the order objects come out in, what an empty
// list gives, the particles with and without a GPU, and a particle outliving its pool set.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/main/Game.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;

namespace {

// The block types that the fill stocks, five of each, which gives the 40 blocks counted below.
const char* const kBlockTypes[] = {"STONE", "STONE_LONG", "STONE_LONG_SLIM", "WOOD",
                                   "WOOD_LONG", "WOOD_LONG_SLIM", "CRATE", "GUNPOWDER"};

// Twelve keys: the hero and Skarveth with one object each, and ten numbered kinds with five each,
// which makes the 52 units expected of the fill.
std::vector<std::string> unitKeys() {
  std::vector<std::string> keys{"Hero", "Skarveth"};
  for (int n = 1; n <= 5; ++n) {
    keys.push_back("Unit" + std::to_string(n));
    keys.push_back("EnemyUnit" + std::to_string(n));
  }
  return keys;
}

// A battle whose game believes it draws on a GPU, so that the fill builds real emitters.
class GpuBattle : public BattleHarness {
public:
  // Walks from the menu into the battle step by step, because the GPU flag has to be raised after
  // the boot and before the battle fills its pools. Answers false at the first step that does not
  // come about.
  bool enter() {
    if (!bootToHero()) return false;
    Game::instance->usingGPU = true;
    tap(*menu()->tab(MainView::AREA_TAB), 0);
    if (!waitForScreen(Game::AREA_VIEW)) return false;
    auto* area = dynamic_cast<AreaView*>(menu()->subView().get());
    if (!area) return false;
    tap(*area->attackButton());
    // The state and the view are both awaited, since the scene can only be waited for once the
    // battle's view exists.
    if (!runUntil([] { return Game::currentState == Game::GAME_STATE && view() != nullptr; }, 600)) return false;
    return waitForScene();
  }
};

// A second pool set made inside the battle, the battle's own put back when it goes.
class SparePool {
public:
  // The spare is emptied while it is still the current set, and only then is the battle's set put
  // back. The member's own destructor runs after this body.
  ~SparePool() {
    pool.dispose();
    Pool::instance = saved_;
  }

private:
  // Members are initialised in the order they are declared, so this one must stay above the pool:
  // below it, the spare's own address would be saved and the battle's set lost.
  Pool* saved_ = Pool::instance;  // before the spare takes its place

public:
  Pool pool;
};

// A list gives its free objects, all different, then a new one of its kind (particles: none);
// put back, the last in comes out first, and a second put-back of the same object keeps it once.
template <class T>
void expectList(Pool& pool, const std::string& key, std::size_t filled, const std::function<T*()>& take) {
  SCOPED_TRACE(key);
  std::set<T*> taken;
  for (std::size_t i = 0; i < filled; ++i) taken.insert(take());
  EXPECT_EQ(taken.size(), filled);
  EXPECT_FALSE(taken.count(nullptr));
  const std::size_t owned = pool.ownedCount();
  T* extra = take();
  if constexpr (std::is_same_v<T, Particle>) {
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(pool.ownedCount(), owned);
    return;
  }
  ASSERT_NE(extra, nullptr);
  EXPECT_FALSE(taken.count(extra));
  EXPECT_EQ(pool.ownedCount(), owned + 1);
  if constexpr (std::is_same_v<T, BlockView>) {
    EXPECT_EQ(extra->type(), key);
  }
  if constexpr (std::is_same_v<T, UnitView>) {
    EXPECT_EQ(extra->model()->poolKey(), key);
  }
  if constexpr (std::is_same_v<T, ProjectileView>) {
    EXPECT_EQ("Projectile" + std::to_string(extra->level()), key);
  }

  T* first = taken.empty() ? take() : *taken.begin();  // an empty list makes another
  ASSERT_NE(first, nullptr);
  pool.putBack(key, first);
  pool.putBack(key, extra);
  pool.putBack(key, extra);
  EXPECT_EQ(pool.freeCount(key), 2u);
  EXPECT_EQ(take(), extra);
  EXPECT_EQ(take(), first);
}

TEST(Pools, TheFillAndWhatEachListGivesOut) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  SparePool spare;
  Pool& pool = spare.pool;
  pool.fill();

  std::size_t blocks = 0, units = 0, projectiles = 0, particles = 0;
  for (const char* type : kBlockTypes) {
    EXPECT_EQ(pool.freeCount(type), 5u) << type;
    blocks += pool.freeCount(type);
  }
  for (const auto& key : unitKeys()) units += pool.freeCount(key);
  EXPECT_EQ(pool.freeCount("Hero"), 1u);
  EXPECT_EQ(pool.freeCount("EnemyUnit3"), 5u);
  for (int n = 1; n <= 5; ++n) projectiles += pool.freeCount("Projectile" + std::to_string(n));
  for (const char* kind : Particle::particleNames) particles += pool.freeCount(kind);
  EXPECT_EQ(blocks, 40u);
  EXPECT_EQ(units, 52u);
  EXPECT_EQ(projectiles, 15u);
  EXPECT_EQ(particles, 55u);
  EXPECT_EQ(pool.ownedCount(), 162u);
  EXPECT_EQ(pool.freeCount("UNIT"), 0u);

  expectList<BlockView>(pool, "STONE", 5, [&] { return pool.takeBlock("STONE"); });
  expectList<BlockView>(pool, "STONE_TRIANGLE", 0, [&] { return pool.takeBlock("STONE_TRIANGLE"); });
  expectList<UnitView>(pool, "EnemyUnit2", 5, [&] { return pool.takeUnit("EnemyUnit2"); });
  expectList<UnitView>(pool, "Skarveth", 1, [&] { return pool.takeUnit("Skarveth"); });
  expectList<ProjectileView>(pool, "Projectile5", 3, [&] { return pool.takeProjectile("Projectile5"); });
  expectList<Particle>(pool, "dust", 5, [&] { return pool.takeParticle("dust"); });

  // A display parent never owns a pooled object: dropping the parent leaves it to the pool set.
  auto* block = pool.takeBlock("WOOD");
  ASSERT_NE(block, nullptr);
  {
    auto parent = std::make_shared<engine::Sprite>();
    parent->addChild(block->sharedSelf());
  }
  EXPECT_EQ(block->parent(), nullptr);
  EXPECT_EQ(block->type(), "WOOD");
  pool.putBack("WOOD", block);
  EXPECT_EQ(pool.takeBlock("WOOD"), block);
}

// An object put back where it was not made stays out of the lists: under another key, or into
// another pool set; and a key that names no level makes nothing.
TEST(Pools, APutBackWhereTheObjectWasNotMadeLeavesTheListsAlone) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  Pool* battle = Pool::instance;
  ASSERT_NE(battle, nullptr);
  const std::size_t battleWood = battle->freeCount("WOOD");
  SparePool spare;
  Pool& pool = spare.pool;
  BlockView* block = pool.takeBlock("WOOD");
  UnitView* unit = pool.takeUnit("Unit1");
  ASSERT_NE(block, nullptr);
  ASSERT_NE(unit, nullptr);

  pool.putBack("STONE", block);
  pool.putBack("Unit2", unit);
  pool.putBack("WOOD", static_cast<BlockView*>(nullptr));
  battle->putBack("WOOD", block);
  EXPECT_EQ(pool.freeCount("STONE"), 0u);
  EXPECT_EQ(pool.freeCount("Unit2"), 0u);
  EXPECT_EQ(pool.freeCount("WOOD"), 0u);
  EXPECT_EQ(battle->freeCount("WOOD"), battleWood);

  pool.putBack("WOOD", block);
  pool.putBack("Unit1", unit);
  EXPECT_EQ(pool.takeBlock("WOOD"), block);
  EXPECT_EQ(pool.takeUnit("Unit1"), unit);

  const std::size_t owned = pool.ownedCount();
  for (const char* key : {"Unit", "Unit0", "Unit6", "EnemyUnit", "EnemyUnitX"}) {
    EXPECT_EQ(pool.takeUnit(key), nullptr) << key;
  }
  for (const char* key : {"Projectile", "Projectile0", "Projectile9"}) {
    EXPECT_EQ(pool.takeProjectile(key), nullptr) << key;
  }
  EXPECT_EQ(pool.ownedCount(), owned);
}

TEST(Pools, WithoutAGpuEveryParticleComesFromTheFillAndGoesStraightBack) {
  BattleHarness h;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  ASSERT_FALSE(Game::instance->usingGPU);
  Pool* pool = Pool::instance;
  ASSERT_NE(pool, nullptr);
  const std::size_t owned = pool->ownedCount();
  for (const char* kind : Particle::particleNames) {
    SCOPED_TRACE(kind);
    const std::size_t free = pool->freeCount(kind);
    EXPECT_EQ(free, 5u);
    Particle* previous = nullptr;
    for (int i = 0; i < 12; ++i) {
      auto* particle = pool->takeParticle(kind);
      ASSERT_NE(particle, nullptr);
      EXPECT_EQ(particle->emitter(), nullptr);
      particle->init(100, 100, 0.5);
      EXPECT_FALSE(particle->playing());
      EXPECT_EQ(pool->freeCount(kind), free);
      if (previous) {
        EXPECT_EQ(particle, previous);
      }
      previous = particle;
    }
  }
  EXPECT_EQ(pool->ownedCount(), owned);
}

TEST(Pools, APlayingParticleGoesBackWithinHalfASecondOfItsLastParticle) {
  GpuBattle h;
  ASSERT_TRUE(h.enter());
  Pool* pool = Pool::instance;
  ASSERT_NE(pool, nullptr);
  auto& juggler = engine::Engine::current()->juggler();
  for (const char* kind : {"dust", "muzzle", "stoneParts"}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(pool->freeCount(kind), 5u);
    auto* particle = pool->takeParticle(kind);
    ASSERT_NE(particle, nullptr);
    auto emitter = particle->emitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->blendMode(), engine::BlendMode::None);
    particle->init(200.6, 150.2, 0.75);
    EXPECT_EQ(emitter->parent(), BattleHarness::view()->mainLayer.get());
    EXPECT_TRUE(juggler.contains(emitter));
    EXPECT_EQ(emitter->x(), 200);
    EXPECT_EQ(emitter->y(), 150);
    if (std::string(kind) == "muzzle") {
      EXPECT_NEAR(emitter->emitAngle(), 0.75, 1e-9);
    }
    int frame = 0, diedAt = -1;
    while (pool->freeCount(kind) == 4 && frame < 600) {
      h.frames(1);
      ++frame;
      if (diedAt < 0 && !emitter->isEmitting() && emitter->numParticles() == 0) diedAt = frame;
      if (frame == 1) {
        EXPECT_GT(emitter->numParticles(), 0);
      }
    }
    ASSERT_GE(diedAt, 0);
    EXPECT_EQ(pool->freeCount(kind), 5u);
    EXPECT_LE(frame - diedAt, 31) << "more than 500 ms after the last particle";
    EXPECT_EQ(emitter->parent(), nullptr);
    EXPECT_FALSE(juggler.contains(emitter));
    EXPECT_FALSE(particle->playing());
  }
}

TEST(Pools, AFireworkTakesOneOfTheEightFullColours) {
  GpuBattle h;
  ASSERT_TRUE(h.enter());
  Pool* pool = Pool::instance;
  std::set<int> seen;
  for (int round = 0; round < 4; ++round) {
    std::vector<Particle*> burning;
    for (int i = 0; i < 5; ++i) {
      auto* firework = pool->takeParticle("firework");
      ASSERT_NE(firework, nullptr);
      firework->init(300, 200);
      const auto start = firework->emitter()->startColor(), end = firework->emitter()->endColor();
      for (double channel : {start.r, start.g, start.b}) EXPECT_TRUE(channel == 0.0 || channel == 1.0) << channel;
      EXPECT_EQ(start.a, 1.0);
      EXPECT_TRUE(start.r == end.r && start.g == end.g && start.b == end.b && end.a == 1.0);
      seen.insert(int(start.r) * 4 + int(start.g) * 2 + int(start.b));
      burning.push_back(firework);
    }
    EXPECT_EQ(pool->takeParticle("firework"), nullptr) << "a sixth firework";
    ASSERT_TRUE(h.runUntil([&] { return pool->freeCount("firework") == 5; }, 600));
  }
  EXPECT_GT(seen.size(), 1u);
}

// The pool set goes while a firework still burns (the area-complete window leading out): the
// particle stops, leaves the clock and its parent, is freed, and nothing fires into it afterwards.
TEST(Pools, AParticleStillBurningWhenItsPoolSetGoesIsStoppedAndFreed) {
  GpuBattle h;
  ASSERT_TRUE(h.enter());
  Pool* battlePool = Pool::instance;
  std::weak_ptr<engine::ParticleSystem> emitter;
  auto layer = BattleHarness::view()->mainLayer;
  const int children = layer->numChildren();
  {
    SparePool spare;
    auto* firework = spare.pool.takeParticle("firework", true);
    ASSERT_NE(firework, nullptr);
    firework->init(300, 200);
    emitter = firework->emitter();
    h.frames(3);
    ASSERT_TRUE(firework->playing());
    EXPECT_EQ(layer->numChildren(), children + 1);
  }
  EXPECT_TRUE(emitter.expired());
  EXPECT_EQ(layer->numChildren(), children);
  EXPECT_EQ(Pool::instance, battlePool);
  h.frames(120);  // the poll timer's ticks would land here
  EXPECT_EQ(battlePool->freeCount("firework"), 5u);
}

}  // namespace
