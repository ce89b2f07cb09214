/*
 * Writes a unit's side and level into a pool key and reads them back from a fixed digit position,
 * with two whole names reserved for hero units.
 */
#include "game/generic/PoolKey.h"

namespace quorrin {

namespace {

int digitAt(const std::string& key, std::size_t index) {
  if (index >= key.size() || key[index] < '0' || key[index] > '9') return -1;
  return key[index] - '0';
}

}  // namespace

PoolKey PoolKey::unit(const std::string& key) {
  if (key == "Hero") return {true, true, 0};
  if (key == "Skarveth") return {true, false, 0};
  // Tested before the fallback because the digit sits elsewhere: "EnemyUnit3" has it at index 9,
  // "Unit3" at index 4.
  if (key.rfind("Enemy", 0) == 0) return {false, false, digitAt(key, 9)};
  return {false, true, digitAt(key, 4)};
}

int PoolKey::projectileLevel(const std::string& key) { return digitAt(key, 10); }

std::string PoolKey::forUnit(bool hero, bool friendly, int level) {
  if (hero) return friendly ? "Hero" : "Skarveth";
  return (friendly ? "Unit" : "EnemyUnit") + std::to_string(level);
}

}  // namespace quorrin
