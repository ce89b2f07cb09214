#pragma once

#include "Stage.h"

namespace assetc {

// assets/art/ -> the bucketed atlases of Assets/Atlases/<Group>/<b>/ (group atlases and
// the named atlases "LoadingCircle<b>", "Flags<b>", "Flags3xBlue", "Flags3xRed") and the
// single pictures (Loader, MainMenuBG, ShareBG, Ground), plus the contact sheets.
class PictureStage : public Stage {
public:
  std::string name() const override { return "pictures"; }
  void run(BuildContext& ctx) override;
};

}  // namespace assetc
