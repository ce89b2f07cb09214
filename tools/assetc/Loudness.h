#pragma once

#include "SoundRecipe.h"

namespace assetc {

// Loudness by the K-weighting of ITU-R BS.1770 (a high shelf and a high pass before the
// mean square), so that effects and tracks can be matched to a common level.
class Loudness {
public:
  // Mean over the whole signal (music), in LUFS.
  static double integrated(const Pcm& pcm);
  // Loudest window of `window` seconds, hop a quarter window (effects), in LUFS.
  static double maxMomentary(const Pcm& pcm, double window);
  static double peak(const Pcm& pcm);

  // Scales the signal to the target loudness, then keeps every sample under the ceiling
  // (dBFS): by a look-ahead limiter when `limit` is set, else by scaling down.
  static void finish(Pcm& pcm, double loudness, double targetLufs, double ceilingDb, bool limit);
};

}  // namespace assetc
