#pragma once

#include <cstdint>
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

  // An outline of `width` pixels (in this display's space) in `color` drawn behind the figure: the
  // figure's own quads, flat-tinted and offset in eight directions. Works on every renderer.
  void setOutline(std::uint32_t color, double width, double alpha = 1.0);
  void clearOutline() { outline_ = false; }
  bool hasOutline() const { return outline_; }

private:
  friend class Armature;
  void drawRuns(Painter& painter, const Vertex* vertices);
  std::vector<Vertex> vertices_;          // four per slot: top-left, top-right, bottom-left, bottom-right
  std::vector<const Texture*> textures_;  // per slot; null hides it
  std::vector<std::shared_ptr<Texture>> keep_;  // keeps the slots' textures alive
  std::vector<Vertex> outlineVertices_;         // scratch, sized once with the slots
  bool outline_ = false;
  std::uint8_t outlineRGBA_[4] = {255, 255, 255, 255};
  float outlineWidth_ = 0.f;
};

}  // namespace engine
