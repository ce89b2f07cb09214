#pragma once

#include <cstdint>

namespace quorrin {

// What a battle body's handle points at (the physics bridge's kind numbers).
enum BodyKind : std::uint16_t {
  BODY_NONE = 0,
  BODY_UNIT = 1,
  BODY_PROJECTILE = 2,
  BODY_BLOCK = 3,
  BODY_GROUND = 4,
  BODY_BORDER = 5,
  BODY_CHARACTER_BORDER = 6,
};

}  // namespace quorrin
