/*
 * Turns fort XML into a list of objects and hands out its blocks and enemy positions as filtered
 * copies. Parsing throws at the first malformed object, so a caller gets a whole layout or none.
 */
#include "FortLayout.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "AssetFiles.h"

namespace forttest {

namespace {

double number(const pugi::xml_node& object, const char* field, bool required, const std::string& where) {
  pugi::xml_node node = object.child(field);
  if (!node) {
    if (required) throw std::runtime_error(where + ": object without <" + field + ">");
    return 0.0;
  }
  const std::string text = node.text().as_string();
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it can't use, so "12px" leaves end on the 'p' and is
  // refused; "inf" and "nan" parse but fail isfinite. An element that is present but empty throws
  // even when the field is optional.
  if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(value)) {
    throw std::runtime_error(where + ": <" + field + "> is not a number: '" + text + "'");
  }
  return value;
}

}  // namespace

FortLayout FortLayout::load(const std::string& path) { return parse(assettest::readFile(path), path); }

FortLayout FortLayout::parse(const std::string& text, const std::string& name) {
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
  if (!result) throw std::runtime_error(name + ": " + result.description());
  pugi::xml_node root = doc.document_element();
  if (!root) throw std::runtime_error(name + ": no root element");

  FortLayout layout;
  int index = 0;
  for (pugi::xml_node node : root.children("object")) {
    // The index counts only object elements, from 0, so the second is reported as "object 1"
    // whatever stands between them.
    const std::string where = name + " object " + std::to_string(index++);
    FortObject object;
    object.type = node.child("type").text().as_string();
    if (object.type.empty()) throw std::runtime_error(where + ": object without <type>");
    object.x = number(node, "x", true, where);
    object.y = number(node, "y", true, where);
    object.width = number(node, "width", false, where);
    object.height = number(node, "height", false, where);
    object.rotation = number(node, "rotation", false, where);
    layout.objects_.push_back(object);
  }
  return layout;
}

std::vector<FortObject> FortLayout::blocks() const {
  std::vector<FortObject> out;
  for (const FortObject& object : objects_) {
    if (object.type != "UNIT") out.push_back(object);
  }
  return out;
}

std::vector<FortObject> FortLayout::enemyPositions() const {
  std::vector<FortObject> out;
  // Walking backwards gives the wave order: units at x 1 and then x 3 in the file come out as 3,
  // 1.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    if (it->type == "UNIT") out.push_back(*it);
  }
  return out;
}

}  // namespace forttest
