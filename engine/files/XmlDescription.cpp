/*
 * Holds the parsing steps shared by readers of XML descriptions: loading text, finding the root
 * element and reading checked numbers.
 */
#include "engine/files/XmlDescription.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {

// kind_ is a plain pointer, so the string given to the constructor must outlive this object.
void XmlDescription::fail(const std::string& reason) const {
  throw std::runtime_error(std::string("cannot read ") + kind_ + " '" + source_ + "': " + reason);
}

// The returned node is a handle into doc and is valid only as long as doc lives.
pugi::xml_node XmlDescription::parseRoot(pugi::xml_document& doc, const std::string& xml, const char* rootName) const {
  pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
  if (!result) fail(std::string(result.description()) + " at offset " + std::to_string(result.offset));
  pugi::xml_node root = doc.child(rootName);
  if (!root) fail(std::string("no ") + rootName + " element");
  return root;
}

double XmlDescription::number(const pugi::xml_node& node, const char* attr, const std::string& what,
                              std::optional<double> fallback) const {
  pugi::xml_attribute a = node.attribute(attr);
  if (!a) {
    if (fallback) return *fallback;
    fail(what + " has no " + attr);
  }
  const char* text = a.value();
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  double v = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // Trailing spaces and tabs were skipped above, so "12 " reads as 12, while "12px", "1e999" and
  // "nan" are refused.
  if (end == text || (end && *end != '\0') || errno == ERANGE || !std::isfinite(v))
    fail(what + " has a bad " + attr + " '" + text + "'");
  return v;
}

std::string XmlDescription::readFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + kind_ + " '" + path + "': no such file or not readable");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace engine
