#pragma once

#include <cstdint>
#include <string>

namespace quorrin {

// The service's achievements, through the game-services context.
class iAchievements {
public:
  void show();
  void reveal(const std::string& id);
  void unlock(const std::string& id);
  void increment(const std::string& id, std::int32_t numSteps);
};

}  // namespace quorrin
