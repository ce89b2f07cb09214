#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/render/Painter.h"
#include "engine/skeleton/ArmatureGlow.h"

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

  // A soft glow behind the figure (see ArmatureGlow), made or restyled here and hidden until shown.
  // Making it sizes it for the pose of the moment; showing it takes one of the pictures shared by
  // every glow (made only when none is free and large enough).
  void makeGlow(std::uint32_t color, double blur, double strength);
  void showGlow(bool shown);
  bool glowShown() const { return glowShown_; }
  const ArmatureGlow* glow() const { return glow_.get(); }

private:
  friend class Armature;
  void drawRuns(Painter& painter, const Vertex* vertices);
  std::vector<Vertex> vertices_;          // four per slot: top-left, top-right, bottom-left, bottom-right
  std::vector<const Texture*> textures_;  // per slot; null hides it
  std::vector<std::shared_ptr<Texture>> keep_;  // keeps the slots' textures alive
  std::unique_ptr<ArmatureGlow> glow_;
  bool glowShown_ = false;
};

}  // namespace engine
