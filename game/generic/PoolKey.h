#pragma once

#include <string>

namespace quorrin {

// What a pool key names: the kind of unit and its level, or a projectile's level.
struct PoolKey {
  bool hero = false;
  bool friendly = true;
  int level = 0;  // 0 for the hero and the commander; -1 when the key names no level

  static PoolKey unit(const std::string& key);
  // The level digit of "Projectile<n>"; -1 when there is none.
  static int projectileLevel(const std::string& key);
  static std::string forUnit(bool hero, bool friendly, int level);
};

}  // namespace quorrin
