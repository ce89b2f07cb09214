#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Image;
class Texture;

// One slot of an armature: the picture drawn on a bone. Its display can be replaced
// by a skin (an image from SkeletonFactory::getTextureDisplay, whose texture and
// pivot the slot takes) and tinted; changes show from the next pose update.
class Slot {
public:
  const std::string& name() const { return *name_; }
  int boneIndex() const { return bone_; }

  // Takes the image's texture and pivot (its registration point); the image itself
  // is not kept. A null image hides the slot.
  void setDisplay(const std::shared_ptr<Image>& image);
  // A texture placed with (pivotX, pivotY) of its frame on the bone; null hides the slot.
  void setTexture(std::shared_ptr<Texture> texture, double pivotX, double pivotY);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  double pivotX() const { return pivotX_; }
  double pivotY() const { return pivotY_; }

  // 0xRRGGBB multiplied into the picture; white leaves it as it is.
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t color) { color_ = color & 0xFFFFFF; }
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }

private:
  friend class Armature;
  const std::string* name_ = nullptr;
  int bone_ = 0;
  double offsetX_ = 0.0, offsetY_ = 0.0, offsetRotation_ = 0.0;
  std::shared_ptr<Texture> texture_;
  double pivotX_ = 0.0, pivotY_ = 0.0;
  std::uint32_t color_ = 0xFFFFFF;
  bool visible_ = true;
  bool geometryDirty_ = true;
  float corners_[4][4] = {};  // x, y, u, v of the picture's corners in slot space
};

}  // namespace engine
