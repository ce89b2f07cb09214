#pragma once

#include <string>

namespace quorrin {

// The service's leaderboards, through the game-services context.
class iLeaderboards {
public:
  void showAll();
  // An empty id goes to the native side as null: the id was not found.
  void show(const std::string& id);
  void submitScore(const std::string& id, double score);
};

}  // namespace quorrin
