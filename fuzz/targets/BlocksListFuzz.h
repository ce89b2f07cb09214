#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <pugixml.hpp>

#include "fuzz/targets/BattleKit.h"
#include "game/mvc/model/BlockModel.h"

namespace quorrinfuzz {

// Each input is a "BlocksList" file, parsed as the asset manager parses XML; every type it lists
// (up to a dozen) is built as the pools build blocks, from its row, placed stacked in the battle's
// world and stepped with the game's contact listener. A row the game refuses ends the input.
class BlocksListFuzz {
public:
  int feed(const std::uint8_t* data, std::size_t size) {
    auto list = std::make_shared<pugi::xml_document>();
    if (!list->load_buffer(data, size)) return 0;
    auto shipped = quorrin::Assets::blocksList;
    quorrin::Assets::blocksList = list;
    std::vector<std::shared_ptr<quorrin::BlockView>> built;
    try {
      int n = 0;
      for (pugi::xml_node row : list->document_element().children("block")) {
        if (++n > 12) break;
        std::string type = row.child("type").text().as_string();
        if (type == "UNIT") continue;
        auto block = std::make_shared<quorrin::BlockView>(std::make_shared<quorrin::BlockModel>(type));
        block->init(0, 0);
        auto& world = *quorrin::GameModel::world;
        world.setTransform(world.handleOf(block->body()), b2Vec2(30.0f, 10.0f - 1.5f * static_cast<float>(n)),
                           0);
        built.push_back(block);
      }
      kit_.step(60);
    } catch (const quorrin::AssetError&) {
    }
    for (const auto& block : built)
      quorrin::GameModel::world->destroyBody(quorrin::GameModel::world->handleOf(block->body()));
    quorrin::Assets::blocksList = shipped;
    kit_.clear();
    return 0;
  }

private:
  BattleKit kit_;
};

}  // namespace quorrinfuzz
