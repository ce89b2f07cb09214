/*
 * Holds the shared skeleton factory and clock between init() and dispose(). init() needs the
 * character group loaded and registers its skeleton and atlas under the names "Skeleton" and
 * "Characters", which the two lookups pass back to the factory. Without a factory the lookups
 * throw, while advanceClock() and dispose() accept missing objects.
 */
#include "game/generic/BoneFactory.h"

#include <sstream>

#include "engine/assets/AssetManager.h"
#include "engine/display/Image.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/skeleton/WorldClock.h"
#include "game/Quorrin.h"
#include "game/main/Assets.h"

namespace quorrin {

std::shared_ptr<engine::SkeletonFactory> BoneFactory::factory;
std::shared_ptr<engine::WorldClock> BoneFactory::clock;

void BoneFactory::init() {
  // Both are replaced before the assets are checked, so a throw below leaves a factory without its
  // full data until dispose() or another init().
  factory = std::make_shared<engine::SkeletonFactory>();
  clock = std::make_shared<engine::WorldClock>();
  const auto& group = Assets::characterAssets;
  if (!group) throw AssetError("The characters are not loaded");
  auto xml = group->getXml("skeleton");
  if (!xml) throw AssetError("The skeleton \"skeleton\" is missing from the characters");
  // The group keeps the skeleton as a parsed document; the skeleton reader takes text.
  std::ostringstream text;
  xml->save(text, "", pugi::format_raw);
  factory->addSkeletonData(engine::SkeletonData::parse(text.str(), "skeleton.xml"), "Skeleton");
  auto atlas = group->getTextureAtlas("Characters" + Assets::atlasPostfix);
  if (!atlas) throw AssetError("The atlas \"Characters" + Assets::atlasPostfix + "\" is missing");
  factory->addTextureAtlas(atlas, "Characters");
}

std::shared_ptr<engine::Armature> BoneFactory::getArmature(const std::string& path) {
  auto armature = factory ? factory->buildArmature(path, "Skeleton", "Characters") : nullptr;
  if (!armature) throw AssetError("The skeleton has no armature \"" + path + "\"");
  armature->display()->setScale(Quorrin::HDScaleFactor.x);
  return armature;
}

// No HD scale is set here, unlike in getArmature().
std::shared_ptr<engine::Image> BoneFactory::getTextureDisplay(const std::string& name) {
  auto image = factory ? factory->getTextureDisplay(name, "Characters") : nullptr;
  if (!image) throw AssetError("The characters atlas has no picture \"" + name + "\"");
  return image;
}

void BoneFactory::advanceClock(double seconds) {
  if (clock) clock->advanceTime(seconds);
}

void BoneFactory::dispose() {
  // Cleared before the pointer is dropped, since clock is public and another holder could keep it
  // alive with its contents.
  if (clock) clock->clear();
  clock.reset();
  if (factory) factory->dispose();
  factory.reset();
}

}  // namespace quorrin
