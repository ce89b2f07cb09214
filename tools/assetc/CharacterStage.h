#pragma once

#include <string>

#include "Stage.h"

namespace assetc {

// The characters: assets/characters/art/ (templates and tables, one picture per row, each
// root <svg> naming its registration point in data-pivot="x y") becomes the one-page
// atlases Characters/<b>/Characters<b>; assets/characters/rig.xml (bones, poses and
// animation keys) becomes Characters/skeleton.xml, with a registration point for every
// sub-texture. The contact sheets get the atlas and each armature composed in a few poses.
class CharacterStage : public Stage {
public:
  std::string name() const override { return "characters"; }
  void run(BuildContext& ctx) override;
};

}  // namespace assetc
