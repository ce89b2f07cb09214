#pragma once

#include <memory>
#include <string>

namespace engine {
class Armature;
class Image;
class SkeletonFactory;
class WorldClock;
}  // namespace engine

namespace quorrin {

// The battle state's armature factory (the skeleton "Skeleton", the atlas "Characters") and the
// skeleton clock that the frame loop advances.
class BoneFactory {
public:
  static std::shared_ptr<engine::SkeletonFactory> factory;
  static std::shared_ptr<engine::WorldClock> clock;

  static void init();
  // A new armature of that path, its display scaled by the HD transform; throws AssetError when the
  // skeleton lacks it.
  static std::shared_ptr<engine::Armature> getArmature(const std::string& path);
  // A skin part by name with its registration point; throws AssetError when the atlas lacks it.
  static std::shared_ptr<engine::Image> getTextureDisplay(const std::string& name);
  static void advanceClock(double seconds);
  static void dispose();
};

}  // namespace quorrin
