#pragma once

#include <memory>

#include "game/soundlite/MSound.h"

namespace quorrin {

// What the effect and music players share: one hidden instance made by init(),
// the last sound played and a muted flag. Each player keeps its own, so muting
// music never mutes effects.
struct SoundPlayerState {
  std::shared_ptr<MSound> last;
  bool muted = false;
};

}  // namespace quorrin
