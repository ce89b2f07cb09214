#pragma once

// The battle benchmarks' stage: a record with the hero, four soldiers and both areas open, and the
// loaded area's fort of the most blocks placed in the first battle's place, settled or just blown up.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/generic/Pool.h"
#include "game/main/Assets.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/utils/Utilities.h"
#include "tests/e2e/BattleHarness.h"

namespace benchfort {

// The same random source at every start, so that a fort settles and blows up the same way.
inline void reseed() {
  std::mt19937 generator(20261228);
  quorrin::Utilities::setRandomSource(
      [generator]() mutable { return std::uniform_real_distribution<double>(0.0, 1.0)(generator); });
}

inline std::size_t blocksOf(const pugi::xml_document& fort) {
  std::size_t n = 0;
  for (auto object : fort.document_element().children("object"))
    if (std::strcmp(object.child("type").text().as_string(), "UNIT") != 0) ++n;
  return n;
}

// The largest fort of the area now loaded: the most blocks, the first of equals.
inline std::size_t largestFort() {
  std::size_t best = 0, most = 0;
  for (std::size_t i = 0; i < quorrin::Assets::forts.size(); ++i) {
    std::size_t n = quorrin::Assets::forts[i] ? blocksOf(*quorrin::Assets::forts[i]) : 0;
    if (n > most) most = n, best = i;
  }
  return best;
}

// A harness's `prepare`: the hero, four soldiers, both areas open, no ads.
inline void armyRecord(const std::filesystem::path& home) {
  using quorrin::GameData;
  GameData::reset();
  GameData::useStorage(std::make_shared<engine::LocalStorage>(home));
  GameData::ads = false;
  GameData::units = {5, 4, 3, 2};
  GameData::levels[1].locked = false;
  GameData::saveToDisk();
  GameData::reset();
}

// The fort `fort` (an index of Assets::forts) and its wave placed again in the first battle's place, from the pools.
inline void placeFort(battletest::BattleHarness& h, std::size_t fort) {
  quorrin::GameModel& m = *battletest::BattleHarness::model();
  while (!m.blocks.empty()) m.poolBlock(m.blocks.back());
  for (auto it = m.enemyUnits.rbegin(); it != m.enemyUnits.rend(); ++it) m.poolUnit(*it);
  h.frames(1);
  m.currentFort = static_cast<std::int32_t>(fort) + 1;
  m.placeFort();
  m.spawnEnemies();
}

// The fort placed again, settled, and a keg in its middle just gone off with every block awake.
inline void blastFort(battletest::BattleHarness& h, std::size_t fort) {
  using namespace quorrin;
  reseed();
  placeFort(h, fort);
  GameModel& m = *battletest::BattleHarness::model();
  h.frames(240);
  BlockView* middle = m.blocks[m.blocks.size() / 2];
  b2Vec2 at = middle->body()->GetPosition();
  middle->consume();
  auto* keg = Pool::instance->takeBlock("GUNPOWDER");
  keg->init(0, 0);
  GameModel::world->setTransform(GameModel::world->handleOf(keg->body()), at, 0);
  m.blocks.push_back(keg);
  keg->demolish();
  for (auto* b : m.blocks) b->body()->SetAwake(true);
}

}  // namespace benchfort
