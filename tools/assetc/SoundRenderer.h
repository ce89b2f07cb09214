#pragma once

#include <string>

#include "SoundRecipe.h"

namespace assetc {

// Turns recipes into samples, before loudness matching and encoding.
// Effects are mono. Music is laid out note by note; a looping piece is rendered as one
// period of an endless repetition: every tail that runs past the end (notes and reverb)
// is folded into the start, so the last sample leads into the first without a seam.
class SoundRenderer {
public:
  static Pcm renderEffect(const EffectRecipe& recipe, const std::string& name);
  static Pcm renderMusic(const MusicRecipe& recipe, const std::string& name);
};

}  // namespace assetc
