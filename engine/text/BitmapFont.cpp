/*
 * Turns a BMFont XML descriptor and one page texture into a table of glyphs that layout can
 * measure and a text field can draw. Loading from a path reads the descriptor, finds the page
 * picture beside it, and hands both to the constructor, which does the parsing. Pixel values are
 * divided by the texture's scale on the way in, so the lookups return points. Problems found here
 * are thrown under the descriptor's name, and the lookups afterwards only read the finished table.
 */
#include "engine/text/BitmapFont.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/files/XmlDescription.h"
#include "engine/render/SubTexture.h"

namespace engine {

namespace {

[[noreturn]] void fail(const std::string& name, const std::string& reason) {
  XmlDescription("font", name).fail(reason);
}

pugi::xml_node parseRoot(pugi::xml_document& doc, const std::string& xml, const std::string& sourceName) {
  return XmlDescription("font", sourceName).parseRoot(doc, xml, "font");
}

double number(const pugi::xml_node& node, const char* attr, const std::string& sourceName,
              const std::string& what, std::optional<double> fallback) {
  return XmlDescription("font", sourceName).number(node, attr, what, fallback);
}

// The value is read as a double so that a fraction or a number past 0x10FFFF is seen before the
// cast: 65 passes, while 65.5 and -1 fail. NaN fails as well, because it never equals its own
// floor.
char32_t codePoint(const pugi::xml_node& node, const char* attr, const std::string& sourceName,
                   const std::string& what) {
  double v = number(node, attr, sourceName, what, std::nullopt);
  if (v < 0 || v > 0x10FFFF || v != std::floor(v)) fail(sourceName, what + " has a bad " + attr);
  return static_cast<char32_t>(v);
}

}  // namespace

std::string BitmapFont::pageFileOf(const std::string& xml, const std::string& sourceName) {
  pugi::xml_document doc;
  pugi::xml_node root = parseRoot(doc, xml, sourceName);
  // pugixml returns empty handles for missing nodes and an empty string for a missing attribute,
  // so the one check below covers a lost pages, page or file. Only the first page element is
  // looked at.
  std::string file = root.child("pages").child("page").attribute("file").value();
  if (file.empty()) fail(sourceName, "no page file");
  return file;
}

// The descriptor is parsed twice, once for the picture's name and once in the constructor, which
// needs the texture first because its scale converts the numbers.
std::shared_ptr<BitmapFont> BitmapFont::fromFile(const std::string& fntPath, double scale,
                                                 RenderBackend* backend) {
  std::string xml = XmlDescription("font", fntPath).readFile(fntPath);
  std::filesystem::path page = std::filesystem::path(fntPath).parent_path() / pageFileOf(xml, fntPath);
  std::shared_ptr<Texture> texture;
  try {
    texture = Texture::fromFile(page.string(), scale, backend);
  } catch (const std::runtime_error& e) {
    // A picture that cannot be loaded is reported under the font's path, with the texture's own
    // message as the reason.
    fail(fntPath, e.what());
  }
  return std::make_shared<BitmapFont>(std::move(texture), xml, fntPath);
}

BitmapFont::BitmapFont(std::shared_ptr<Texture> texture, const std::string& xml,
                       const std::string& sourceName)
    : texture_(std::move(texture)) {
  if (!texture_) fail(sourceName, "no texture");
  pugi::xml_document doc;
  pugi::xml_node root = parseRoot(doc, xml, sourceName);
  const double scale = texture_->scale();

  pugi::xml_node info = root.child("info");
  pugi::xml_node common = root.child("common");
  if (!info) fail(sourceName, "no info element");
  if (!common) fail(sourceName, "no common element");
  name_ = info.attribute("face").value();
  if (name_.empty()) fail(sourceName, "no face name");
  // BMFont writes a negative size when the size matches the glyphs' cell height.
  size_ = std::fabs(number(info, "size", sourceName, "info", std::nullopt)) / scale;
  if (size_ <= 0.0) fail(sourceName, "font size must be positive");
  lineHeight_ = number(common, "lineHeight", sourceName, "common", std::nullopt) / scale;
  // The fallback is multiplied back to pixels because the result is divided by the scale again:
  // without a base, the baseline equals the line height.
  baseline_ = number(common, "base", sourceName, "common", lineHeight_ * scale) / scale;
  if (lineHeight_ <= 0.0) lineHeight_ = size_;
  if (number(common, "pages", sourceName, "common", 1.0) > 1.0)
    fail(sourceName, "fonts with more than one page are not supported");

  pugi::xml_node chars = root.child("chars");
  if (!chars) fail(sourceName, "no chars element");
  // Half a pixel of slack, in points, lets a glyph that ends exactly on the page's edge pass
  // despite rounding. At scale 2 that is 0.25 points.
  const double maxW = texture_->regionWidth() + 0.5 / scale, maxH = texture_->regionHeight() + 0.5 / scale;
  for (pugi::xml_node node : chars.children("char")) {
    std::string what = "char " + std::string(node.attribute("id").value());
    BitmapChar c;
    c.id = codePoint(node, "id", sourceName, what);
    if (number(node, "page", sourceName, what, 0.0) != 0.0) fail(sourceName, what + " is not on page 0");
    Rectangle region{number(node, "x", sourceName, what, 0.0) / scale,
                     number(node, "y", sourceName, what, 0.0) / scale,
                     number(node, "width", sourceName, what, 0.0) / scale,
                     number(node, "height", sourceName, what, 0.0) / scale};
    if (region.x < 0 || region.y < 0 || region.width < 0 || region.height < 0 || region.right() > maxW ||
        region.bottom() > maxH)
      fail(sourceName, what + " lies outside the page");
    c.xOffset = number(node, "xoffset", sourceName, what, 0.0) / scale;
    c.yOffset = number(node, "yoffset", sourceName, what, 0.0) / scale;
    c.xAdvance = number(node, "xadvance", sourceName, what, std::nullopt) / scale;
    c.width = region.width;
    c.height = region.height;
    // A glyph with no area, such as the blank, keeps a null texture and counts only through its
    // advance. The others share the page through a sub-texture.
    if (region.width > 0 && region.height > 0) c.texture = std::make_shared<SubTexture>(texture_, region);
    // When an id appears twice, the later glyph replaces the earlier one.
    chars_[c.id] = std::move(c);
  }
  if (chars_.empty()) fail(sourceName, "no glyphs");

  // Runs after the glyphs are stored, because a pair is kept only when the font has both
  // characters; other pairs are skipped without an error.
  for (pugi::xml_node node : root.child("kernings").children("kerning")) {
    char32_t first = codePoint(node, "first", sourceName, "kerning");
    char32_t second = codePoint(node, "second", sourceName, "kerning");
    double amount = number(node, "amount", sourceName, "kerning", std::nullopt) / scale;
    auto it = chars_.find(first);
    if (it != chars_.end() && chars_.count(second)) it->second.kernings[second] = amount;
  }
}

const BitmapChar* BitmapFont::getChar(char32_t id) const {
  auto it = chars_.find(id);
  return it == chars_.end() ? nullptr : &it->second;
}

std::optional<double> BitmapFont::advance(char32_t code) const {
  const BitmapChar* c = getChar(code);
  if (!c) return std::nullopt;
  return c->xAdvance;
}

double BitmapFont::kerning(char32_t first, char32_t second) const {
  const BitmapChar* c = getChar(first);
  if (!c) return 0.0;
  auto it = c->kernings.find(second);
  return it == c->kernings.end() ? 0.0 : it->second;
}

}  // namespace engine
