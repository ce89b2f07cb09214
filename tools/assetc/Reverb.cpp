/*
 * Computes the wet part of a reverb one stereo sample at a time. Both inputs are summed to mono
 * and fed to parallel combs, whose sum passes through the allpasses in series, once per side. The
 * delay buffers carry over between calls, so samples must arrive in order.
 */
#include "Reverb.h"

namespace assetc {

namespace {
constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpasses[] = {556, 441, 341, 225};
constexpr int kSpread = 23;
constexpr float kInputGain = 0.015f;
}  // namespace

// Room 0.5 gives feedback 0.84; at room 1 it is 0.98, still below 1, so the tail dies away.
Reverb::Reverb(const ReverbSpec& spec)
    : feedback_(static_cast<float>(0.7 + 0.28 * spec.room)), damp_(static_cast<float>(spec.damp * 0.4)) {
  for (int len : kCombs) {
    combsL_.push_back({std::vector<float>(len, 0.f)});
    combsR_.push_back({std::vector<float>(len + kSpread, 0.f)});
  }
  for (int len : kAllpasses) {
    allpassL_.push_back({std::vector<float>(len, 0.f)});
    allpassR_.push_back({std::vector<float>(len + kSpread, 0.f)});
  }
}

float Reverb::comb(Comb& c, float in) {
  const float out = c.buffer[c.index];
  // A one-pole lowpass in the feedback path: the higher damp_ is, the faster high frequencies
  // fade.
  c.store = out * (1 - damp_) + c.store * damp_;
  c.buffer[c.index] = in + c.store * feedback_;
  c.index = (c.index + 1) % c.buffer.size();
  return out;
}

float Reverb::allpass(Allpass& a, float in) {
  const float buffered = a.buffer[a.index];
  const float out = buffered - in;
  a.buffer[a.index] = in + buffered * 0.5f;
  a.index = (a.index + 1) % a.buffer.size();
  return out;
}

void Reverb::process(float inL, float inR, float& wetL, float& wetR) {
  const float input = (inL + inR) * kInputGain;
  float l = 0, r = 0;
  for (auto& c : combsL_) l += comb(c, input);
  for (auto& c : combsR_) r += comb(c, input);
  for (auto& a : allpassL_) l = allpass(a, l);
  for (auto& a : allpassR_) r = allpass(a, r);
  wetL = l;
  wetR = r;
}

}  // namespace assetc
