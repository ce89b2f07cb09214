#pragma once

#include "Stage.h"

namespace assetc {

// The particle-editor configurations: assets/particles/*.pex -> Assets/Game/Particles/, each
// checked first to be a particleEmitterConfig that gives every value the emitter reads.
class ParticleStage : public Stage {
public:
  std::string name() const override { return "particles"; }
  void run(BuildContext& ctx) override;
};

}  // namespace assetc
