/*
 * Hands out battle objects by key and takes them back for reuse. getObject() pops the key's free
 * list or falls back to make(), which stores the owning pointer in owned_ and returns a plain one;
 * putBack() lists the object as free again. fill() builds the starting stock through the same
 * make(), and dispose() lets go of everything, so borrowed pointers must not be used after it.
 */
#include "game/generic/Pool.h"

#include <algorithm>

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

Pool* Pool::instance = nullptr;

Pool::Pool() { instance = this; }

Pool::~Pool() {
  if (instance == this) instance = nullptr;
}

// The reference stays valid while other keys are added, but not after dispose().
std::vector<IView*>& Pool::getPool(const std::string& key) { return pools_[key]; }

// The result can be null, for a refused key, an unknown category or a particle kind with no free
// object, so callers must test it.
IView* Pool::getObject(std::string_view category, const std::string& key, bool init) {
  auto& list = getPool(key);
  if (!list.empty()) {
    IView* object = list.back();
    list.pop_back();
    return object;
  }
  return make(category, key, init);
}

void Pool::putBack(const std::string& key, IView* object) {
  auto& list = getPool(key);
  // The battle's disposal pushes back units that are pooled already.
  if (std::find(list.begin(), list.end(), object) != list.end()) return;
  // A second entry for one object would let getObject() hand it to two users at once.
  list.push_back(object);
}

IView* Pool::make(std::string_view category, const std::string& key, bool init) {
  std::shared_ptr<engine::DisplayObject> object;
  IView* view = nullptr;
  if (category == CATEGORY_BLOCK) {
    auto block = std::make_shared<BlockView>(std::make_shared<BlockModel>(key));
    view = block.get();
    object = block;
  } else if (category == CATEGORY_UNIT) {
    PoolKey unitKey = PoolKey::unit(key);
    // A hero key must carry level 0 and any other unit key a level from 1 to 5, so an ordinary
    // unit of level 0 or 6 is logged and refused.
    if (unitKey.hero ? unitKey.level != 0 : (unitKey.level < 1 || unitKey.level > 5)) {
      FileLogger::log("Pool: no unit is made for the key \"" + key + "\"");
      return nullptr;
    }
    auto model = std::make_shared<UnitModel>(unitKey.level, unitKey.hero, unitKey.friendly);
    auto unit = std::make_shared<UnitView>(std::make_shared<UnitController>(model), model);
    view = unit.get();
    object = unit;
  } else if (category == CATEGORY_PROJECTILE) {
    int level = PoolKey::projectileLevel(key);
    if (level < 1 || level > 5) {
      FileLogger::log("Pool: no projectile is made for the key \"" + key + "\"");
      return nullptr;
    }
    auto projectile = std::make_shared<ProjectileView>(std::make_shared<ProjectileModel>(level));
    view = projectile.get();
    object = projectile;
  } else if (category == CATEGORY_PARTICLE) {
    // Particles are only made by the fill, so at most five of a kind ever play at once.
    if (!init) return nullptr;
    auto particle = std::make_shared<Particle>(key);
    view = particle.get();
    object = particle;
  } else {
    return nullptr;
  }
  // Refused keys have returned by now, so owned_ gets no null entries. The new object is not on a
  // free list yet; the caller has it in use.
  owned_.push_back(std::move(object));
  return view;
}

void Pool::fill() {
  auto fillKey = [this](const char* category, const std::string& key, int count, bool init = false) {
    std::vector<IView*> made;
    made.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      // Calls make() and not getObject(), which could just take out objects that are already free.
      // A second fill() therefore adds to the stock.
      if (IView* object = make(category, key, init)) made.push_back(object);
    }
    for (IView* object : made) putBack(key, object);
  };
  // Units, projectiles and particles take 2 + 5 × 13 + 11 × 5 = 122 places, which leaves 78 for
  // blocks, enough for 15 types of five. More would only make the vector grow.
  owned_.reserve(owned_.size() + 200);
  if (Assets::blocksList) {
    for (auto block : Assets::blocksList->document_element().children("block")) {
      std::string type = block.child("type").text().as_string();
      // Units are stocked below. The triangles get no stock, but getObject() can still make them
      // on request.
      if (type.empty() || type == "UNIT" || type == "STONE_TRIANGLE" || type == "WOOD_TRIANGLE") continue;
      fillKey(CATEGORY_BLOCK, type, INIT_BLOCKS_PER_TYPE);
    }
  }
  fillKey(CATEGORY_UNIT, "Hero", 1);
  fillKey(CATEGORY_UNIT, "Skarveth", 1);
  for (int level = 1; level <= 5; ++level) {
    std::string n = std::to_string(level);
    fillKey(CATEGORY_UNIT, "Unit" + n, INIT_UNITS_PER_LEVEL);
    fillKey(CATEGORY_UNIT, "EnemyUnit" + n, INIT_UNITS_PER_LEVEL);
    fillKey(CATEGORY_PROJECTILE, "Projectile" + n, INIT_PROJECTILES_PER_LEVEL);
  }
  for (const char* kind : Particle::particleNames) fillKey(CATEGORY_PARTICLE, kind, INIT_PARTICLES_PER_TYPE, true);
}

std::size_t Pool::freeCount(const std::string& key) const {
  // Uses find() because getPool() would create a list for an unknown key.
  auto it = pools_.find(key);
  return it == pools_.end() ? 0 : it->second.size();
}

void Pool::dispose() {
  // The lists go first, as their plain pointers would dangle once owned_ is cleared.
  pools_.clear();
  // A particle still burning lets go of its clock and parent itself when the set goes.
  for (auto& object : owned_) {
    if (auto* particle = dynamic_cast<Particle*>(object.get())) particle->abandon();
  }
  owned_.clear();
  if (instance == this) instance = nullptr;
}

}  // namespace quorrin
