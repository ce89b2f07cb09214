#pragma once

#include <memory>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/render/Painter.h"

namespace engine {

class Texture;

// The one display object of an armature: it draws every slot as a textured quad,
// in draw order, from flat arrays that the armature fills at each pose update
// (slots sharing an atlas page go to the painter in one call). It owns those arrays,
// so it may outlive its armature (it then shows the last pose).
class ArmatureDisplay : public DisplayObject {
public:
  explicit ArmatureDisplay(int slotCount);

  // The bounds of the visible slots' pictures.
  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  void render(Painter& painter) override;

private:
  friend class Armature;
  std::vector<Vertex> vertices_;          // four per slot: top-left, top-right, bottom-left, bottom-right
  std::vector<const Texture*> textures_;  // per slot; null hides it
  std::vector<std::shared_ptr<Texture>> keep_;  // keeps the slots' textures alive
};

}  // namespace engine
