#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/ObjectPool.h"

namespace quorrin {

class BlockView;
class Particle;
class ProjectileView;
class UnitView;

// The battle's free objects (blocks, units, projectiles, particle emitters) by key, one typed
// engine::ObjectPool per key. The pool set owns every object it ever made for its whole life;
// taking and putting back only move an object between its free list (last in, first out) and
// the scene: nothing is disposed, and nothing is allocated once a key's list exists.
// Pool::instance lives from the constructor to dispose().
class Pool {
public:
  static constexpr const char* CATEGORY_BLOCK = "CATEGORY_BLOCK";
  static constexpr const char* CATEGORY_UNIT = "CATEGORY_UNIT";
  static constexpr const char* CATEGORY_PROJECTILE = "CATEGORY_PROJECTILE";
  static constexpr const char* CATEGORY_PARTICLE = "CATEGORY_PARTICLE";
  static constexpr int INIT_BLOCKS_PER_TYPE = 5;
  static constexpr int INIT_UNITS_PER_LEVEL = 5;
  static constexpr int INIT_PROJECTILES_PER_LEVEL = 3;
  static constexpr int INIT_PARTICLES_PER_TYPE = 5;

  static Pool* instance;

  Pool();
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // The key's last free object; an empty list makes a new one. Null for a unit or projectile key
  // that names no level.
  BlockView* takeBlock(std::string_view type);
  UnitView* takeUnit(std::string_view key);
  ProjectileView* takeProjectile(std::string_view key);
  // The kind's last free emitter; an empty list gives null unless `init`: particles are only made
  // by the fill, so at most five of a kind ever play at once.
  Particle* takeParticle(std::string_view kind, bool init = false);

  // Back onto the key's list. A second put-back of a free object changes nothing; an object the
  // key's list did not make stays out (and the log says so).
  void putBack(std::string_view key, BlockView* block);
  void putBack(std::string_view key, UnitView* unit);
  void putBack(std::string_view key, ProjectileView* projectile);
  void putBack(std::string_view key, Particle* particle);

  // Fills the pools for a battle state (blocks of the materials, units, projectiles, particles).
  void fill();

  // Free objects of a key, and objects made in all (tests).
  std::size_t freeCount(std::string_view key) const;
  std::size_t ownedCount() const;

  void dispose();

private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  template <class T>
  using Lists =
      std::unordered_map<std::string, std::unique_ptr<engine::ObjectPool<T>>, KeyHash, std::equal_to<>>;
  template <class T>
  using Make = std::shared_ptr<T> (*)(const std::string& key);

  template <class T>
  static engine::ObjectPool<T>* find(const Lists<T>& lists, std::string_view key);
  template <class T>
  static engine::ObjectPool<T>& listOf(Lists<T>& lists, std::string_view key, Make<T> make);
  template <class T>
  static void put(Lists<T>& lists, const char* category, std::string_view key, T* object);

  Lists<BlockView> blocks_;
  Lists<UnitView> units_;
  Lists<ProjectileView> projectiles_;
  Lists<Particle> particles_;
};

}  // namespace quorrin
