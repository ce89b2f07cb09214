/*
 * Changes the picture a slot shows: setDisplay() unpacks an image and hands over to setTexture(),
 * which replaces texture and pivot together and marks the geometry dirty.
 */
#include "engine/skeleton/Slot.h"

#include "engine/display/Image.h"
#include "engine/render/Texture.h"

namespace engine {

void Slot::setDisplay(const std::shared_ptr<Image>& image) {
  if (!image) {
    setTexture(nullptr, 0.0, 0.0);
    return;
  }
  setTexture(image->texture(), image->pivotX(), image->pivotY());
}

void Slot::setTexture(std::shared_ptr<Texture> texture, double pivotX, double pivotY) {
  texture_ = std::move(texture);
  pivotX_ = pivotX;
  pivotY_ = pivotY;
  geometryDirty_ = true;
}

}  // namespace engine
