#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "engine/files/Inflate.h"

namespace quorrinfuzz {

// Each input is a compressed fort file: inflated under the same ceiling as in the battle chain, then
// parsed as XML and walked.
inline int fort(const std::uint8_t* data, std::size_t size) {
  std::string text;
  try {
    text = engine::Inflate::zlib(data, size, "fort");
  } catch (const std::runtime_error&) {
    return 0;
  }
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) return 0;
  std::size_t nodes = 0;
  for (pugi::xml_node node : doc.document_element().children())
    for (pugi::xml_attribute attribute : node.attributes()) nodes += attribute.as_double() > 0;
  return nodes > 0 ? 0 : 0;
}

}  // namespace quorrinfuzz
