#pragma once

#include "Stage.h"

namespace assetc {

// assets/fonts/<name>.font -> Assets/Atlases/Common/<b>/<name><b>.fnt + .png for the three
// buckets (the game registers the fonts of the common group under those names).
class FontStage : public Stage {
public:
  std::string name() const override { return "fonts"; }
  void run(BuildContext& ctx) override;
};

}  // namespace assetc
