/*
 * Reads the block materials into rows and finds them again by type. Loading takes the blocks in
 * file order, and numeric fields pass through the same lookup as text fields before they are
 * parsed. The first bad block throws, so a caller never gets a half-filled table.
 */
#include "FortMaterials.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace forttest {

namespace {

std::string text(const pugi::xml_node& block, const char* field, const std::string& where) {
  pugi::xml_node node = block.child(field);
  if (!node) throw std::runtime_error(where + ": block without <" + field + ">");
  return node.text().as_string();
}

// Accepts only a complete, finite number: 10kg leaves text behind at end, 1e999 sets errno, and
// inf is refused by isfinite.
double number(const pugi::xml_node& block, const char* field, const std::string& where) {
  const std::string value = text(block, field, where);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(value.c_str(), &end);
  if (value.empty() || errno != 0 || *end != '\0' || !std::isfinite(parsed)) {
    throw std::runtime_error(where + ": <" + field + "> is not a number: '" + value + "'");
  }
  return parsed;
}

}  // namespace

FortMaterials FortMaterials::load(const std::string& path) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_file(path.c_str());
  if (!result) throw std::runtime_error(path + ": " + result.description());
  pugi::xml_node root = doc.child("blocks");
  if (!root) throw std::runtime_error(path + ": no <blocks> root");

  FortMaterials materials;
  for (pugi::xml_node block : root.children("block")) {
    // Each block either adds a row or throws, so the row count is also the block's zero-based
    // index.
    const std::string where = path + " block " + std::to_string(materials.rows_.size());
    FortMaterial row;
    row.name = text(block, "name", where);
    row.type = text(block, "type", where);
    row.density = number(block, "density", where);
    row.restitution = number(block, "restitution", where);
    row.friction = number(block, "friction", where);
    // This has to come before the push, or the row would find itself.
    if (materials.find(row.type)) throw std::runtime_error(where + ": type " + row.type + " listed twice");
    materials.rows_.push_back(row);
  }
  return materials;
}

// The pointer leads into rows_, so it is good only while this object lives and is not assigned to.
const FortMaterial* FortMaterials::find(const std::string& type) const {
  for (const FortMaterial& row : rows_) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

}  // namespace forttest
