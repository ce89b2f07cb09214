#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetc {

// A state-variable filter in the topology-preserving form, which stays stable while its
// cutoff sweeps every sample.
class SvfFilter {
public:
  enum class Mode { Lowpass, Highpass, Bandpass };

  void set(Mode mode, double cutoff, double q, double sampleRate) {
    mode_ = mode;
    const double fc = std::clamp(cutoff, 10.0, sampleRate * 0.49);
    const double g = std::tan(std::numbers::pi * fc / sampleRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }

  double process(double v0) {
    const double v3 = v0 - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (mode_) {
      case Mode::Lowpass:
        return v2;
      case Mode::Highpass:
        return v0 - k_ * v1 - v2;
      case Mode::Bandpass:
        return v1 * k_;  // unity gain at the centre
    }
    return v2;
  }

private:
  Mode mode_ = Mode::Lowpass;
  double k_ = 1.414, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

}  // namespace assetc
