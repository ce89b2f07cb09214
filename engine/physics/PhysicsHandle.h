#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

// What a body's user data holds: the kind of its owner (a small number the game defines), the
// slot of the body registry it occupies and the generation of that slot. A slot's generation
// moves on when its body goes or its owner is reused, so a handle kept past either no longer
// matches and reads as stale. Generation 0 is never issued: the null handle is all zeros, which
// is also what a body made without the bridge carries.
struct PhysicsHandle {
  std::uint16_t kind = 0;
  std::uint16_t generation = 0;
  std::uint32_t index = 0;

  bool isNull() const { return generation == 0; }
  explicit operator bool() const { return !isNull(); }
  bool operator==(const PhysicsHandle&) const = default;

  // Compares the kind with a game enum of any integer base.
  template <class Kind>
  bool is(Kind k) const {
    return kind == static_cast<std::uint16_t>(k);
  }

  std::uintptr_t pack() const {
    return static_cast<std::uintptr_t>(index) | static_cast<std::uintptr_t>(generation) << 32 |
           static_cast<std::uintptr_t>(kind) << 48;
  }
  static PhysicsHandle unpack(std::uintptr_t bits) {
    return {static_cast<std::uint16_t>(bits >> 48), static_cast<std::uint16_t>(bits >> 32),
            static_cast<std::uint32_t>(bits)};
  }
};

// The whole handle must fit in Box2D's body user data.
static_assert(sizeof(std::uintptr_t) >= 8, "PhysicsHandle packs into a 64-bit user data word");

}  // namespace engine
