#pragma once

#include "Stage.h"

namespace assetc {

// Room for the characters of a later task: this stage will build
// Assets/Characters/skeleton.xml and the one-page atlases "Characters<b>" (the rig art and
// the 140 soldier skins, each with its registration point) from assets/characters/.
// Until then it only notes that the folder is not compiled yet.
class CharacterStage : public Stage {
public:
  std::string name() const override { return "characters"; }
  void run(BuildContext& ctx) override;
};

}  // namespace assetc
