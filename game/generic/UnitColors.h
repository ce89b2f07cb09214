#pragma once

#include <cstdint>

namespace quorrin {

// The tints of a unit's armature: its model applies them, its view names them (UnitView::COLOR_*).
struct UnitColors {
  static constexpr std::uint32_t COLOR_NORMAL = 0xFFFFFF;
  static constexpr std::uint32_t COLOR_NONACTIVE = 0x888888;
  static constexpr std::uint32_t COLOR_RAGE = 0xFF0000;
  static constexpr std::uint32_t COLOR_WEAPON_EXPLOSIVE = 0xFF8800;
  static constexpr std::uint32_t COLOR_HIT = 0xFF8888;
};

}  // namespace quorrin
