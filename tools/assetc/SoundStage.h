#pragma once

#include "Stage.h"

namespace assetc {

// assets/sounds/<Group>/<name>.sfx   -> Assets/<Group>/Sounds/<name>.ogg (mono effects)
// assets/sounds/<Group>/<name>.music -> Assets/<Group>/Music/<name>.ogg
// for the groups Common, Menu and Game. Every sound is matched in loudness (effects by
// their loudest moment, music over its whole length), kept under -2.5 dBFS, encoded as
// Ogg Vorbis at 44.1 kHz and read back, so that no decoded sample reaches -1 dBFS.
class SoundStage : public Stage {
public:
  static constexpr double kEffectLufs = -16.0;
  static constexpr double kMusicLufs = -19.0;
  static constexpr double kCeilingDb = -2.5;
  // The decoded stream stays under this, a margin below the -1 dBFS the game asks for.
  static constexpr double kDecodedLimitDb = -1.5;

  std::string name() const override { return "sounds"; }
  void run(BuildContext& ctx) override;
};

}  // namespace assetc
