#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "game/interfaces/IView.h"

namespace quorrin {

// The battle's free objects (blocks, units, projectiles, particle emitters) by key. The pool set owns
// every object it ever made for its whole life; the lists hold plain pointers to the free ones, last
// in, first out. Pool::instance lives from the constructor to dispose().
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

  // The key's last free object; an empty list makes a new one of the category, except particles
  // without `init`, which give null. The category is a view so that a request in play builds no text.
  IView* getObject(std::string_view category, const std::string& key, bool init = false);
  // The key's free list (made empty on first use). Objects push themselves back in putInPool.
  std::vector<IView*>& getPool(const std::string& key);
  // Pushes an object back onto its key's list; a second push of the same object changes nothing.
  void putBack(const std::string& key, IView* object);
  // Fills the pools for a battle state (blocks of the materials, units, projectiles, particles).
  void fill();

  // Free objects of a key (tests).
  std::size_t freeCount(const std::string& key) const;
  std::size_t ownedCount() const { return owned_.size(); }

  void dispose();

private:
  IView* make(std::string_view category, const std::string& key, bool init);

  std::unordered_map<std::string, std::vector<IView*>> pools_;
  std::vector<std::shared_ptr<engine::DisplayObject>> owned_;
};

}  // namespace quorrin
