#pragma once

#include <vector>

#include "SoundRecipe.h"

namespace assetc {

// A Schroeder-Moorer reverb (eight damped combs into four allpasses per side, the right
// side's delays slightly longer for width), tuned for 44.1 kHz.
class Reverb {
public:
  explicit Reverb(const ReverbSpec& spec);
  // Adds the wet signal of a stereo input to left and right.
  void process(float inL, float inR, float& wetL, float& wetR);

private:
  struct Comb {
    std::vector<float> buffer;
    std::size_t index = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> buffer;
    std::size_t index = 0;
  };
  float comb(Comb& c, float in);
  float allpass(Allpass& a, float in);

  std::vector<Comb> combsL_, combsR_;
  std::vector<Allpass> allpassL_, allpassR_;
  float feedback_, damp_;
};

}  // namespace assetc
