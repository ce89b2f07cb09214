#pragma once

#include <optional>
#include <string>

#include <pugixml.hpp>

namespace engine {

// Reading the XML descriptions that come with pictures (atlases, bitmap fonts): every
// error is a std::runtime_error "cannot read <kind> '<source>': <reason>".
class XmlDescription {
public:
  XmlDescription(const char* kind, std::string sourceName) : kind_(kind), source_(std::move(sourceName)) {}

  [[noreturn]] void fail(const std::string& reason) const;
  // Parses `xml` into `doc` and returns its `rootName` element.
  pugi::xml_node parseRoot(pugi::xml_document& doc, const std::string& xml, const char* rootName) const;
  // A number attribute; `fallback` when absent, an error when present but not a finite number.
  double number(const pugi::xml_node& node, const char* attr, const std::string& what,
                std::optional<double> fallback) const;
  // The whole file as text.
  std::string readFile(const std::string& path) const;

private:
  const char* kind_;
  std::string source_;
};

}  // namespace engine
