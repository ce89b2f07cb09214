#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsHandle.h"

class b2Body;

namespace engine {

// The slots behind physics handles: each holds a body, the raw owner pointer the game gave
// (not owned) and a generation. Freed slots are reused, last freed first; a slot's generation
// moves on each time it is freed, so older handles to it read as stale. Lookups
// never allocate; taking a slot allocates only when all reserved slots are in use.
class BodyRegistry {
public:
  explicit BodyRegistry(std::size_t capacity = 0);

  // A new current handle with no body bound yet.
  PhysicsHandle acquire(std::uint16_t kind, void* owner);
  // Binds the body to the handle's slot; does nothing for a stale handle.
  void bind(PhysicsHandle handle, b2Body* body);
  // Frees the slot: the handle and every copy of it read as stale from now on. A stale handle
  // does nothing.
  void release(PhysicsHandle handle);

  bool isCurrent(PhysicsHandle handle) const;
  // Null when the handle is stale (or its body is not made yet, for `body`).
  b2Body* body(PhysicsHandle handle) const;
  void* owner(PhysicsHandle handle) const;
  void setOwner(PhysicsHandle handle, void* owner);

  std::size_t size() const { return live_; }
  void clear();

private:
  struct Slot {
    b2Body* body = nullptr;
    void* owner = nullptr;
    std::uint16_t kind = 0;
    std::uint16_t generation = 1;
    bool used = false;
    std::uint32_t nextFree = 0;
  };
  static constexpr std::uint32_t NO_SLOT = 0xFFFFFFFFu;

  const Slot* find(PhysicsHandle handle) const;
  static std::uint16_t nextGeneration(std::uint16_t generation);

  std::vector<Slot> slots_;
  std::uint32_t freeHead_ = NO_SLOT;
  std::size_t live_ = 0;
};

}  // namespace engine
