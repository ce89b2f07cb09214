#pragma once

#include <cstdint>
#include <vector>

#include "SoundRecipe.h"

namespace assetc {

// Renders the layers of the synthesiser into mono samples: oscillators (with sweeps, FM,
// vibrato, unison), noise, plucked strings (Karplus-Strong), struck modes (damped sines),
// then filters, drive and the envelope.
class Voice {
public:
  // One layer with its repeats or scattered copies, starting at sample 0 (the caller adds
  // the layer's `at`). `pitch` is the note's pitch for layers given as ratios, `gate` the
  // time the note is held for ADSR layers.
  static std::vector<float> renderLayer(const LayerSpec& layer, double pitch, double gate,
                                        std::uint64_t seed);
  // A single copy, its pitch shifted by `cents`.
  static std::vector<float> renderOnce(const LayerSpec& layer, double pitch, double gate, double cents,
                                       std::uint64_t seed);
};

}  // namespace assetc
