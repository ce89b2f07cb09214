#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/storage/JsonText.h"
#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/utils/FileLogger.h"

namespace quorrinfuzz {

// Each input is the text of a saved record, read as the storage reads it and then loaded, repaired and
// written back as the game does at start-up (without a storage, so nothing reaches the disk).
inline int savedRecord(const std::uint8_t* data, std::size_t size) {
  engine::LocalStorage::Record record;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (engine::JsonText::parse(text, record) != engine::JsonText::Status::Good) return 0;
  quorrin::GameData::reset();
  // The log keeps every line of the run: repairs of one input must not pile up behind the next.
  quorrin::FileLogger::reset();
  if (quorrin::GameData::isLoadableRecord(record) && quorrin::GameData::loadRecord(record)) {
    quorrin::GameData::calculateScore();
    quorrin::GameData::maxAbilityPowerCost();
    quorrin::GameData::addCoins(quorrin::GameData::coins);
    (void)quorrin::GameData::toRecord().dump();
  }
  return 0;
}

}  // namespace quorrinfuzz
