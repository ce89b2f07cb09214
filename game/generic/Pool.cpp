/*
 * Keeps the battle's objects in one list per key and builds them through a maker function for each
 * category. Taking goes through listOf(), which finds or creates the key's list, and putting back
 * goes through put(), which accepts an object only from the list that made it. fill() stocks the
 * lists ahead of the battle, and dispose() drops them all. Callers receive raw pointers, so none
 * may be used after dispose().
 */
#include "game/generic/Pool.h"

#include <pugixml.hpp>

#include "game/generic/Particle.h"
#include "game/generic/PoolKey.h"
#include "game/main/Assets.h"
#include "game/mvc/controller/UnitController.h"
#include "game/mvc/model/BlockModel.h"
#include "game/mvc/model/ProjectileModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "game/utils/FileLogger.h"

namespace quorrin {

namespace {

std::shared_ptr<BlockView> makeBlock(const std::string& type) {
  return std::make_shared<BlockView>(std::make_shared<BlockModel>(type));
}

// The controller and the view are given the same model, so both work on one state.
std::shared_ptr<UnitView> makeUnit(const std::string& key) {
  PoolKey unit = PoolKey::unit(key);
  auto model = std::make_shared<UnitModel>(unit.level, unit.hero, unit.friendly);
  return std::make_shared<UnitView>(std::make_shared<UnitController>(model), model);
}

std::shared_ptr<ProjectileView> makeProjectile(const std::string& key) {
  return std::make_shared<ProjectileView>(std::make_shared<ProjectileModel>(PoolKey::projectileLevel(key)));
}

std::shared_ptr<Particle> makeParticle(const std::string& kind) { return std::make_shared<Particle>(kind); }

// A hero key must carry level 0 and any other key a level from 1 to 5, so the -1 of a key without
// a level fails either way.
bool namesAUnit(std::string_view key) {
  PoolKey unit = PoolKey::unit(std::string(key));
  return unit.hero ? unit.level == 0 : (unit.level >= 1 && unit.level <= 5);
}

bool namesAProjectile(std::string_view key) {
  int level = PoolKey::projectileLevel(std::string(key));
  return level >= 1 && level <= 5;
}

void logNoneMade(const char* category, std::string_view key) {
  FileLogger::log(std::string("Pool: no ") + category + " object is made for the key \"" + std::string(key) +
                  "\"");
}

}  // namespace

Pool* Pool::instance = nullptr;

Pool::Pool() { instance = this; }

// Another pool may have become the instance since, and that one must not be cleared.
Pool::~Pool() {
  if (instance == this) instance = nullptr;
}

// Gives null for an unknown key instead of adding an empty list, so lookups leave the map
// unchanged.
template <class T>
engine::ObjectPool<T>* Pool::find(const Lists<T>& lists, std::string_view key) {
  auto it = lists.find(key);
  return it == lists.end() ? nullptr : it->second.get();
}

// The maker keeps its own copy of the key, since the view passed in may point at text that is gone
// when the list next has to make an object. Each list sits behind a unique_ptr, so the returned
// reference stays good when the map grows.
template <class T>
engine::ObjectPool<T>& Pool::listOf(Lists<T>& lists, std::string_view key, Make<T> make) {
  if (auto* list = find(lists, key)) return *list;
  std::string name(key);
  auto list = std::make_unique<engine::ObjectPool<T>>([make, name] { return make(name); });
  return *lists.emplace(std::move(name), std::move(list)).first->second;
}

// A projectile taken as "Projectile2" but put back as "Projectile3" is refused, which keeps each
// list to its own level. A null object and a key without a list are logged in the same way.
template <class T>
void Pool::put(Lists<T>& lists, const char* category, std::string_view key, T* object) {
  auto* list = find(lists, key);
  if (!object || !list || !list->owns(object)) {
    FileLogger::log(std::string("Pool: the ") + category + " list \"" + std::string(key) +
                    "\" did not make the object put back; it stays out");
    return;
  }
  // The battle's disposal puts back units that are free already: the second put changes nothing.
  list->put(object);
}

BlockView* Pool::takeBlock(std::string_view type) { return listOf(blocks_, type, makeBlock).take().get(); }

UnitView* Pool::takeUnit(std::string_view key) {
  // A key that already has a list skips the check. For a new key the check must come before
  // listOf(), which would otherwise leave a lasting list for a unit that cannot be made.
  if (!find(units_, key) && !namesAUnit(key)) {
    logNoneMade(CATEGORY_UNIT, key);
    return nullptr;
  }
  return listOf(units_, key, makeUnit).take().get();
}

ProjectileView* Pool::takeProjectile(std::string_view key) {
  if (!find(projectiles_, key) && !namesAProjectile(key)) {
    logNoneMade(CATEGORY_PROJECTILE, key);
    return nullptr;
  }
  return listOf(projectiles_, key, makeProjectile).take().get();
}

Particle* Pool::takeParticle(std::string_view kind, bool init) {
  // With the five "dust" emitters of the fill all playing, a sixth request gives null and the
  // caller must do without the effect; with `init` set, a sixth is made.
  auto& list = listOf(particles_, kind, makeParticle);
  return (init ? list.take() : list.takeFree()).get();
}

void Pool::putBack(std::string_view key, BlockView* block) { put(blocks_, CATEGORY_BLOCK, key, block); }
void Pool::putBack(std::string_view key, UnitView* unit) { put(units_, CATEGORY_UNIT, key, unit); }
void Pool::putBack(std::string_view key, ProjectileView* projectile) {
  put(projectiles_, CATEGORY_PROJECTILE, key, projectile);
}
void Pool::putBack(std::string_view key, Particle* particle) {
  put(particles_, CATEGORY_PARTICLE, key, particle);
}

void Pool::fill() {
  // A key's objects are all made first, then put in together, so that each one is new.
  if (Assets::blocksList) {
    for (auto block : Assets::blocksList->document_element().children("block")) {
      std::string type = block.child("type").text().as_string();
      // These types get no stock here; takeBlock() makes a list for a type when it is first asked
      // for.
      if (type.empty() || type == "UNIT" || type == "STONE_TRIANGLE" || type == "WOOD_TRIANGLE") continue;
      listOf(blocks_, type, makeBlock).fill(INIT_BLOCKS_PER_TYPE);
    }
  }
  listOf(units_, "Hero", makeUnit).fill(1);
  listOf(units_, "Skarveth", makeUnit).fill(1);
  // Over the five levels this asks for 50 units, half of them enemies, and 15 projectiles.
  for (int level = 1; level <= 5; ++level) {
    std::string n = std::to_string(level);
    listOf(units_, "Unit" + n, makeUnit).fill(INIT_UNITS_PER_LEVEL);
    listOf(units_, "EnemyUnit" + n, makeUnit).fill(INIT_UNITS_PER_LEVEL);
    listOf(projectiles_, "Projectile" + n, makeProjectile).fill(INIT_PROJECTILES_PER_LEVEL);
  }
  for (const char* kind : Particle::particleNames) {
    listOf(particles_, kind, makeParticle).fill(INIT_PARTICLES_PER_TYPE);
  }
}

// Categories are searched in this order and the first list with the key answers. A result of 0
// means either an empty list or an unknown key.
std::size_t Pool::freeCount(std::string_view key) const {
  if (auto* list = find(blocks_, key)) return list->freeCount();
  if (auto* list = find(units_, key)) return list->freeCount();
  if (auto* list = find(projectiles_, key)) return list->freeCount();
  if (auto* list = find(particles_, key)) return list->freeCount();
  return 0;
}

std::size_t Pool::ownedCount() const {
  std::size_t owned = 0;
  auto count = [&owned](const auto& lists) {
    for (const auto& entry : lists) owned += entry.second->size();
  };
  count(blocks_);
  count(units_);
  count(projectiles_);
  count(particles_);
  return owned;
}

// The emitters are abandoned before any list is cleared, while every particle still exists. The
// destructor may follow: it finds the lists empty and the instance no longer its own.
void Pool::dispose() {
  // A particle still burning lets go of its clock and parent itself when the set goes.
  for (auto& entry : particles_) entry.second->forEach([](Particle& particle) { particle.abandon(); });
  blocks_.clear();
  units_.clear();
  projectiles_.clear();
  particles_.clear();
  if (instance == this) instance = nullptr;
}

}  // namespace quorrin
