#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "game/googleapi/gameservices/GameIds.h"

namespace quorrinfuzz {

// Each input is a games-ids document, read both as text and as a parsed document, then
// asked for the leaderboard id and for a name taken from the input.
inline int gamesIds(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  quorrin::GameIds::initializeFromText(text);
  quorrin::GameIds::getIdByName("leaderboard_ranks");
  quorrin::GameIds::getIdByName(text.substr(0, 24));
  pugi::xml_document doc;
  if (doc.load_buffer(data, size)) {
    quorrin::GameIds::initialize(doc);
    quorrin::GameIds::getIdByName("leaderboard_ranks");
    quorrin::GameIds::initialize(doc.document_element());
    quorrin::GameIds::getIdByName("app_id");
  }
  quorrin::GameIds::clear();
  return 0;
}

}  // namespace quorrinfuzz
