#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geom/Geom.h"
#include "engine/render/Texture.h"

namespace engine {

// Named regions of one texture, described by the usual atlas XML:
//   <TextureAtlas imagePath="atlas.png">
//     <SubTexture name="..." x="" y="" width="" height=""
//                 frameX="" frameY="" frameWidth="" frameHeight="" rotated="true|false"/>
//   </TextureAtlas>
// Values are pixels of the picture; they are divided by the texture's scale. A
// rotated region holds its picture turned 90 degrees clockwise (see SubTexture).
// A malformed description throws std::runtime_error "cannot read atlas '<name>': ...".
class TextureAtlas {
public:
  // `texture` is the atlas picture; `xml` its description; `sourceName` names it in errors.
  TextureAtlas(std::shared_ptr<Texture> texture, const std::string& xml, const std::string& sourceName);
  // An atlas without regions; add them with addRegion.
  explicit TextureAtlas(std::shared_ptr<Texture> texture);

  // Reads the description and the picture its imagePath names (relative to the
  // description's folder), e.g. "Common2x.xml" beside "Common2x.png".
  static std::shared_ptr<TextureAtlas> fromFile(const std::string& xmlPath, double scale = 1.0,
                                                RenderBackend* backend = nullptr);
  // The imagePath of a description, without building anything (for loaders that
  // fetch the picture themselves). Throws like the constructor.
  static std::string imagePathOf(const std::string& xml, const std::string& sourceName);

  // The region of that name, or null.
  std::shared_ptr<Texture> getTexture(const std::string& name) const;
  // The regions whose names start with `prefix`, in name order (frames of an animation).
  std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;
  std::vector<std::string> getNames(const std::string& prefix = "") const;

  // Region and frame in points; replaces a region of the same name.
  void addRegion(const std::string& name, const Rectangle& region,
                 std::optional<Rectangle> frame = std::nullopt, bool rotated = false);
  void removeRegion(const std::string& name);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  std::size_t size() const { return regions_.size(); }

private:
  void parse(const std::string& xml, const std::string& sourceName);

  std::shared_ptr<Texture> texture_;
  std::map<std::string, std::shared_ptr<Texture>> regions_;
};

}  // namespace engine
