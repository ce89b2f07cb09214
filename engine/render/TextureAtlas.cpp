/*
 * Turns an atlas description into a name-ordered map of SubTextures that share one picture.
 * Loading from a file reads the XML, finds the picture's path in it, loads that picture and then
 * parses the XML again to build the regions. Parsing converts pixels to points and checks each
 * entry before addRegion stores it, and the lookups then read the map.
 */
#include "engine/render/TextureAtlas.h"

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
  XmlDescription("atlas", name).fail(reason);
}

pugi::xml_node parseRoot(pugi::xml_document& doc, const std::string& xml, const std::string& sourceName) {
  return XmlDescription("atlas", sourceName).parseRoot(doc, xml, "TextureAtlas");
}

double number(const pugi::xml_node& node, const char* attr, const std::string& sourceName,
              const std::string& what, std::optional<double> fallback) {
  return XmlDescription("atlas", sourceName).number(node, attr, what, fallback);
}

}  // namespace

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {
  if (!texture_) throw std::invalid_argument("an atlas needs a texture");
}

// The texture has to be in place before parse, which reads its scale and size. An exception from
// parse leaves the constructor, so no partly filled atlas reaches the caller.
TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, const std::string& xml,
                           const std::string& sourceName)
    : texture_(std::move(texture)) {
  if (!texture_) fail(sourceName, "no texture");
  parse(xml, sourceName);
}

std::string TextureAtlas::imagePathOf(const std::string& xml, const std::string& sourceName) {
  pugi::xml_document doc;
  pugi::xml_node root = parseRoot(doc, xml, sourceName);
  // A missing attribute reads as an empty string, so the check below covers both cases. The copy
  // is needed because the value belongs to doc, which ends with this call.
  std::string path = root.attribute("imagePath").value();
  if (path.empty()) fail(sourceName, "no imagePath");
  return path;
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromFile(const std::string& xmlPath, double scale,
                                                     RenderBackend* backend) {
  std::string xml = XmlDescription("atlas", xmlPath).readFile(xmlPath);
  std::filesystem::path image = std::filesystem::path(xmlPath).parent_path() / imagePathOf(xml, xmlPath);
  std::shared_ptr<Texture> texture;
  // Reports a picture that can't be loaded as an error of the atlas, keeping the original message
  // as the reason. Exceptions not derived from std::runtime_error, such as std::invalid_argument,
  // pass through unchanged.
  try {
    texture = Texture::fromFile(image.string(), scale, backend);
  } catch (const std::runtime_error& e) {
    fail(xmlPath, e.what());
  }
  return std::make_shared<TextureAtlas>(std::move(texture), xml, xmlPath);
}

void TextureAtlas::parse(const std::string& xml, const std::string& sourceName) {
  pugi::xml_document doc;
  pugi::xml_node root = parseRoot(doc, xml, sourceName);
  const double scale = texture_->scale();
  // Half a pixel of slack for packers that round the picture's size.
  const double maxW = texture_->regionWidth() + 0.5 / scale, maxH = texture_->regionHeight() + 0.5 / scale;

  for (pugi::xml_node node : root.children("SubTexture")) {
    std::string name = node.attribute("name").value();
    if (name.empty()) fail(sourceName, "a SubTexture has no name");
    std::string what = "SubTexture '" + name + "'";
    // These four have no fallback value, unlike the frame attributes below, which default to 0.
    Rectangle region{number(node, "x", sourceName, what, std::nullopt) / scale,
                     number(node, "y", sourceName, what, std::nullopt) / scale,
                     number(node, "width", sourceName, what, std::nullopt) / scale,
                     number(node, "height", sourceName, what, std::nullopt) / scale};
    // Compares the region as stored, before any turning upright. For a picture 200 pixels wide at
    // scale 2, maxW is 100.25 points: x 150 with width 50 ends at 100 and passes, but width 51
    // ends at 100.5 and fails.
    if (region.x < 0 || region.y < 0 || region.width < 0 || region.height < 0 || region.right() > maxW ||
        region.bottom() > maxH)
      fail(sourceName, what + " lies outside the picture");

    std::optional<Rectangle> frame;
    double frameWidth = number(node, "frameWidth", sourceName, what, 0.0);
    double frameHeight = number(node, "frameHeight", sourceName, what, 0.0);
    // A frame needs both sizes positive; otherwise the region counts as untrimmed and frameX and
    // frameY are not read.
    if (frameWidth > 0 && frameHeight > 0) {
      frame = Rectangle{number(node, "frameX", sourceName, what, 0.0) / scale,
                        number(node, "frameY", sourceName, what, 0.0) / scale, frameWidth / scale,
                        frameHeight / scale};
    }
    std::string rotatedText = node.attribute("rotated").value();
    bool rotated = rotatedText == "true" || rotatedText == "1";
    // A missing or empty value means upright. Matching is case-sensitive, so "True" is an error.
    if (!rotatedText.empty() && !rotated && rotatedText != "false" && rotatedText != "0")
      fail(sourceName, what + " has a bad rotated '" + rotatedText + "'");
    // A name that occurs twice in the description keeps its last entry.
    addRegion(name, region, frame, rotated);
  }
}

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
  auto it = regions_.find(name);
  return it == regions_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
  std::vector<std::shared_ptr<Texture>> out;
  // The map is sorted by name, so names sharing a prefix sit together, and the walk starts at the
  // first and stops at the first mismatch. The order is by character, not by number: "walk_10"
  // comes before "walk_2". An empty prefix matches every region.
  for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.starts_with(prefix); ++it)
    out.push_back(it->second);
  return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
  std::vector<std::string> out;
  // Same walk as getTextures, so for an unchanged atlas both lists match index by index.
  for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.starts_with(prefix); ++it)
    out.push_back(it->first);
  return out;
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame,
                             bool rotated) {
  // Textures already handed out under this name keep the old region; only later lookups see the
  // new one.
  regions_[name] = std::make_shared<SubTexture>(texture_, region, frame, rotated);
}

void TextureAtlas::removeRegion(const std::string& name) { regions_.erase(name); }

}  // namespace engine
