#include "game/generic/Blast.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/generic/BodyKind.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/UnitView.h"

namespace quorrin {

namespace {

// A blast hits everything it reaches as hard as a fast impact.
constexpr double BLAST_SQUARED_SPEED = 2000;

// Bodies already reached in the current blast. Chains of kegs nest blasts, so each depth keeps its
// own list; the lists keep their room between blasts, so a blast allocates nothing once warm.
struct ReachedLists {
  std::vector<std::vector<engine::PhysicsHandle>> byDepth;
  std::size_t depth = 0;
};
ReachedLists& reachedLists() {
  static ReachedLists lists;
  return lists;
}

}  // namespace

// Power 400 at 2 m gives 400 * 0.025 / 4 = 2.5. The distance must not be 0, which run() checks
// first.
double Blast::push(int power, double distance) { return power * inv_numRays * (1 / distance) * (1 / distance); }

void Blast::run(const b2Vec2& centre, int power, double radius) {
  auto* world = GameModel::world.get();
  QUORRIN_ASSERT(world, "a blast goes off inside the battle's world");
  if (!world) return;
  auto& lists = reachedLists();
  std::size_t depth = lists.depth++;
  if (lists.byDepth.size() <= depth) {
    lists.byDepth.emplace_back();
    lists.byDepth.back().reserve(numRays);
  }
  lists.byDepth[depth].clear();
  for (int i = 0; i < numRays; ++i) {
    double theta = i * inv_numRays * 2 * std::numbers::pi;
    b2Vec2 end(static_cast<float>(centre.x + radius * std::sin(theta)),
               static_cast<float>(centre.y + radius * std::cos(theta)));
    // The last fixture the ray reports; answering 1 never shortens the ray.
    engine::PhysicsRayHit hit;
    bool reached = false;
    world->rayCast(centre, end, [&](const engine::PhysicsRayHit& reported) {
      hit = reported;
      reached = true;
      return 1.0f;
    });
    if (!reached || hit.type == b2_staticBody) continue;

    double vx = hit.point.x - centre.x, vy = hit.point.y - centre.y;
    double dist = std::sqrt(vx * vx + vy * vy);
    if (dist == 0) continue;
    double m = push(power, dist);
    auto& bodies = lists.byDepth[depth];
    const engine::PhysicsHandle handle = hit.handle;
    bool sound = std::find(bodies.begin(), bodies.end(), handle) == bodies.end();
    if (sound) bodies.push_back(handle);

    void* owner = world->owner(handle);
    bool pushIt = true;
    if (handle.is(BODY_BLOCK) && owner) {
      auto* block = static_cast<BlockView*>(owner);
      if (block->exploded()) continue;
      pushIt = !block->doDamage({.squaredSpeed = BLAST_SQUARED_SPEED, .impulse = m, .playSound = sound});
    } else if (handle.is(BODY_UNIT) && owner) {
      auto* unit = static_cast<UnitView*>(owner);
      if (unit->friendly()) continue;
      pushIt = !unit->doDamage({.squaredSpeed = BLAST_SQUARED_SPEED, .impulse = 2 * m, .playSound = sound});
    }
    if (!pushIt) continue;
    world->setAwake(handle, true);
    world->setLinearVelocity(handle, b2Vec2(static_cast<float>(m * vx / dist), static_cast<float>(m * vy / dist)));
  }
  --lists.depth;
}

}  // namespace quorrin
