/*
 * Keeps one process-wide table of ids that is replaced whole on each load and searched linearly by
 * name. Lookups before a load, or after clear, give an empty string.
 */
#include "game/googleapi/gameservices/GameIds.h"

#include <memory>

namespace quorrin {

namespace {
std::unique_ptr<pugi::xml_document>& table() {
  static std::unique_ptr<pugi::xml_document> doc;
  return doc;
}
}  // namespace

void GameIds::initialize(const pugi::xml_node& xml) {
  auto doc = std::make_unique<pugi::xml_document>();
  // A document node cannot itself be appended to another document, so its children are copied one
  // by one.
  if (xml.type() == pugi::node_document) {
    for (pugi::xml_node child : xml.children()) doc->append_copy(child);
  } else if (xml) {
    doc->append_copy(xml);
  }
  table() = std::move(doc);
}

bool GameIds::initializeFromText(const std::string& text) {
  auto doc = std::make_unique<pugi::xml_document>();
  bool ok = static_cast<bool>(doc->load_buffer(text.data(), text.size()));
  // Drops whatever a failed parse left behind; the table still counts as initialized.
  if (!ok) doc->reset();
  table() = std::move(doc);
  return ok;
}

void GameIds::clear() { table().reset(); }

bool GameIds::initialized() { return table() != nullptr; }

std::string GameIds::getIdByName(const std::string& name) {
  if (!table()) return {};
  pugi::xml_node root = table()->document_element();
  for (pugi::xml_node entry : root.children("string"))
    if (name == entry.attribute("name").value()) return entry.text().get();
  return {};
}

}  // namespace quorrin
