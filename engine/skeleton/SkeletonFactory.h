#pragma once

// Holds named skeleton data and named texture atlases, and builds from them.
//
//   SkeletonFactory factory;
//   factory.addSkeletonData(SkeletonData::parse(xml, "skeleton.xml"), "Skeleton");
//   factory.addTextureAtlas(charactersAtlas, "Characters");
//   std::shared_ptr<Armature> unit = factory.buildArmature("Characters/Unit1");
//   std::shared_ptr<Image> head = factory.getTextureDisplay("Parts/EnemyUnit1/Head");
//
// The factory only refers to what it was given: dispose() forgets it without
// disposing anything, and armatures already built keep what they use.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/Armature.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Image;
class TextureAtlas;

class SkeletonFactory {
public:
  // An empty name takes the data's own name. The same name again replaces the entry.
  void addSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& name = {});
  void addTextureAtlas(std::shared_ptr<TextureAtlas> atlas, const std::string& name);
  std::shared_ptr<const SkeletonData> skeletonData(const std::string& name) const;
  std::shared_ptr<TextureAtlas> textureAtlas(const std::string& name) const;

  // The armature `path` of the named skeleton data, its pictures from the named
  // atlas (an empty name takes the first one added). Null when the data or the
  // armature is missing; a slot picture that the atlas lacks throws
  // std::runtime_error naming the armature and the picture.
  std::shared_ptr<Armature> buildArmature(const std::string& path, const std::string& skeleton = {},
                                          const std::string& atlas = {}) const;
  // An image of the atlas's sub-texture with its registration point (from the
  // skeleton data) as its pivot; null when the atlas has no such picture.
  std::shared_ptr<Image> getTextureDisplay(const std::string& texture, const std::string& atlas = {}) const;

  void dispose();

private:
  std::vector<std::pair<std::string, std::shared_ptr<const SkeletonData>>> data_;
  std::vector<std::pair<std::string, std::shared_ptr<TextureAtlas>>> atlases_;
};

}  // namespace engine
