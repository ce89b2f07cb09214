/*
 * Keeps skeleton data and atlases in two lists in the order their names were first added, and
 * joins them by picture name. An armature gets one texture and one pivot per slot, the texture
 * from a single atlas and the pivot from the skeleton data. A single picture becomes an Image
 * whose pivot is searched for across the skeleton data held.
 */
#include "engine/skeleton/SkeletonFactory.h"

#include <stdexcept>

#include "engine/display/Image.h"
#include "engine/render/TextureAtlas.h"

namespace engine {

namespace {
// A replaced entry keeps its place: after A, B and A again, A is still the front one, which find()
// gives for an empty name.
template <class List, class Value>
void put(List& list, const std::string& name, Value value) {
  for (auto& [n, v] : list)
    if (n == name) {
      v = std::move(value);
      return;
    }
  list.emplace_back(name, std::move(value));
}

// The declared return type is the stored shared_ptr, so nullptr becomes an empty pointer and a hit
// is returned as a copy that shares ownership.
template <class List>
auto find(const List& list, const std::string& name) -> typename List::value_type::second_type {
  if (name.empty()) return list.empty() ? nullptr : list.front().second;
  for (const auto& [n, v] : list)
    if (n == name) return v;
  return nullptr;
}
}  // namespace

void SkeletonFactory::addSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& name) {
  if (!data) throw std::invalid_argument("SkeletonFactory: null skeleton data");
  // The key has to be a copy made here, since data is moved away in the next call.
  const std::string key = name.empty() ? data->name() : name;
  put(data_, key, std::move(data));
}

void SkeletonFactory::addTextureAtlas(std::shared_ptr<TextureAtlas> atlas, const std::string& name) {
  if (!atlas) throw std::invalid_argument("SkeletonFactory: null texture atlas");
  put(atlases_, name, std::move(atlas));
}

std::shared_ptr<const SkeletonData> SkeletonFactory::skeletonData(const std::string& name) const {
  return find(data_, name);
}

std::shared_ptr<TextureAtlas> SkeletonFactory::textureAtlas(const std::string& name) const {
  return find(atlases_, name);
}

std::shared_ptr<Armature> SkeletonFactory::buildArmature(const std::string& path, const std::string& skeleton,
                                                         const std::string& atlasName) const {
  std::shared_ptr<const SkeletonData> data = skeletonData(skeleton);
  if (!data) return nullptr;
  const ArmatureData* rig = data->armature(path);
  if (!rig) return nullptr;
  std::shared_ptr<TextureAtlas> atlas = textureAtlas(atlasName);
  if (!atlas) throw std::runtime_error("armature '" + path + "': no texture atlas '" + atlasName + "'");
  // Both lists run parallel to rig->slots: entry i belongs to slot i.
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<Point> pivots;
  textures.reserve(rig->slots.size());
  pivots.reserve(rig->slots.size());
  for (const SlotData& slot : rig->slots) {
    auto texture = atlas->getTexture(slot.display);
    if (!texture)
      throw std::runtime_error("armature '" + path + "': slot '" + slot.name + "' shows '" + slot.display +
                               "', which the atlas lacks");
    textures.push_back(std::move(texture));
    const Point* pivot = data->pivot(slot.display);
    // A picture without a registration point still gets an entry, or the later pivots would shift
    // to the wrong slots.
    pivots.push_back(pivot ? *pivot : Point{});
  }
  // rig points into the object that data owns; moving the pointer does not move that object, so
  // the reference stays good.
  return std::make_shared<Armature>(std::move(data), *rig, std::move(textures), pivots);
}

std::shared_ptr<Image> SkeletonFactory::getTextureDisplay(const std::string& texture,
                                                          const std::string& atlasName) const {
  std::shared_ptr<TextureAtlas> atlas = textureAtlas(atlasName);
  if (!atlas) return nullptr;
  auto region = atlas->getTexture(texture);
  if (!region) return nullptr;
  auto image = std::make_shared<Image>(std::move(region));
  // The first skeleton data that knows the picture wins, in list order.
  for (const auto& [name, data] : data_)
    if (const Point* pivot = data->pivot(texture)) {
      image->setPivotX(pivot->x);
      image->setPivotY(pivot->y);
      break;
    }
  return image;
}

void SkeletonFactory::dispose() {
  data_.clear();
  atlases_.clear();
}

}  // namespace engine
