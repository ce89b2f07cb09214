#pragma once

#include <string>

#include <pugixml.hpp>

namespace quorrin {

// The games-ids table: a `resources` root of `string` elements keyed by their `name`.
class GameIds {
public:
  // Keeps a copy of the document (or of the element) given.
  static void initialize(const pugi::xml_node& xml);
  // Parses and keeps a games-ids text; a text that is no XML keeps an empty table and answers false.
  static bool initializeFromText(const std::string& text);
  static void clear();
  static bool initialized();
  // The text of the first `string` of the root whose `name` is `name`; empty when none.
  static std::string getIdByName(const std::string& name);
};

}  // namespace quorrin
