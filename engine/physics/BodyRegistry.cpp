/*
 * Keeps an array of slots threaded by a free list, and answers a handle only when its index,
 * generation and kind all match a slot in use. find() makes that check for the lookups and writes
 * by handle. Slots are not erased from the array, not even by clear(), since a slot's generation
 * has to outlive the bodies that pass through it.
 */
#include "engine/physics/BodyRegistry.h"

#include <stdexcept>

namespace engine {

BodyRegistry::BodyRegistry(std::size_t capacity) { slots_.reserve(capacity); }

std::uint16_t BodyRegistry::nextGeneration(std::uint16_t generation) {
  // 0 is the null handle's generation; wrapping skips it.
  return generation == 0xFFFF ? 1 : static_cast<std::uint16_t>(generation + 1);
}

PhysicsHandle BodyRegistry::acquire(std::uint16_t kind, void* owner) {
  std::uint32_t index;
  if (freeHead_ != NO_SLOT) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    // 0xFFFFFFFF marks the end of the free list, so the highest index handed out is 0xFFFFFFFE.
    if (slots_.size() >= NO_SLOT) throw std::length_error("BodyRegistry: no free slot");
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.body = nullptr;
  slot.owner = owner;
  slot.kind = kind;
  slot.used = true;
  ++live_;
  return {kind, slot.generation, index};
}

const BodyRegistry::Slot* BodyRegistry::find(PhysicsHandle handle) const {
  if (handle.isNull() || handle.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[handle.index];
  if (!slot.used || slot.generation != handle.generation || slot.kind != handle.kind) return nullptr;
  return &slot;
}

void BodyRegistry::bind(PhysicsHandle handle, b2Body* body) {
  if (find(handle)) slots_[handle.index].body = body;
}

void BodyRegistry::release(PhysicsHandle handle) {
  if (!find(handle)) return;
  Slot& slot = slots_[handle.index];
  slot.body = nullptr;
  slot.owner = nullptr;
  slot.used = false;
  // With slot 3 at generation 1, this moves it to 2: the next acquire returns index 3 again, but
  // an old handle with generation 1 no longer matches.
  slot.generation = nextGeneration(slot.generation);
  slot.nextFree = freeHead_;
  freeHead_ = handle.index;
  --live_;
}

bool BodyRegistry::isCurrent(PhysicsHandle handle) const { return find(handle) != nullptr; }

b2Body* BodyRegistry::body(PhysicsHandle handle) const {
  const Slot* slot = find(handle);
  return slot ? slot->body : nullptr;
}

void* BodyRegistry::owner(PhysicsHandle handle) const {
  const Slot* slot = find(handle);
  return slot ? slot->owner : nullptr;
}

void BodyRegistry::setOwner(PhysicsHandle handle, void* owner) {
  if (find(handle)) slots_[handle.index].owner = owner;
}

void BodyRegistry::clear() {
  // Generations move on so that handles from before the clear stay stale.
  freeHead_ = NO_SLOT;
  // Going from the last slot down leaves slot 0 at the head, so later acquires hand out 0, 1, 2 in
  // order. Slots already free keep their generation, which release() has advanced.
  for (std::uint32_t i = static_cast<std::uint32_t>(slots_.size()); i-- > 0;) {
    Slot& slot = slots_[i];
    if (slot.used) slot.generation = nextGeneration(slot.generation);
    slot = Slot{nullptr, nullptr, 0, slot.generation, false, freeHead_};
    freeHead_ = i;
  }
  live_ = 0;
}

}  // namespace engine
