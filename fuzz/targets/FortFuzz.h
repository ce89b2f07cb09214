#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "fuzz/targets/BattleKit.h"

namespace quorrinfuzz {

// Each input is a compressed fort file, read by the battle chain's reader and placed by the battle
// model as the first fort of an area: its blocks become bodies in the battle's world, its enemy
// positions are kept, and the world runs a second with the game's contact listener.
class FortFuzz {
public:
  int feed(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<pugi::xml_document> fort;
    try {
      fort = quorrin::Assets::readFort(std::vector<std::uint8_t>(data, data + size), "fuzz");
    } catch (const std::runtime_error&) {
      return 0;
    }
    quorrin::Assets::forts = {fort};
    quorrin::GameModel& model = kit_.model();
    model.currentFort = 1;
    model.placeFort();
    kit_.step(60);
    kit_.clear();
    return 0;
  }

private:
  BattleKit kit_;
};

}  // namespace quorrinfuzz
