#pragma once

#include "Stage.h"

namespace assetc {

// The particle-editor configurations (a later task writes them): assets/particles/*.pex
// -> Assets/Game/Particles/, each checked to parse as a particleEmitterConfig first.
class ParticleStage : public Stage {
public:
  std::string name() const override { return "particles"; }
  void run(BuildContext& ctx) override;
};

}  // namespace assetc
