#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace assetc {

namespace {

struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double process(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two K-weighting stages for the given rate (their published design values).
std::pair<Biquad, Biquad> kWeighting(double fs) {
  const double pi = std::numbers::pi;
  double f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(pi * f0 / fs);
  const double vh = std::pow(10.0, g / 20.0), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(pi * f0 / fs);
  a0 = 1.0 + k / q + k * k;
  Biquad highpass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  return {shelf, highpass};
}

// K-weighted squares summed over channels, one per frame.
std::vector<double> weightedPower(const Pcm& pcm) {
  const std::size_t frames = pcm.frames();
  std::vector<double> power(frames, 0.0);
  for (int c = 0; c < pcm.channels; ++c) {
    auto [shelf, hp] = kWeighting(Pcm::kRate);
    for (std::size_t i = 0; i < frames; ++i) {
      const double y = hp.process(shelf.process(pcm.samples[i * pcm.channels + c]));
      power[i] += y * y;
    }
  }
  return power;
}

double toLufs(double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-12)); }

}  // namespace

double Loudness::integrated(const Pcm& pcm) {
  const auto power = weightedPower(pcm);
  double sum = 0;
  for (double p : power) sum += p;
  return toLufs(power.empty() ? 0 : sum / power.size());
}

double Loudness::maxMomentary(const Pcm& pcm, double window) {
  const auto power = weightedPower(pcm);
  const std::size_t w = std::max<std::size_t>(1, static_cast<std::size_t>(window * Pcm::kRate));
  const std::size_t hop = std::max<std::size_t>(1, w / 4);
  std::vector<double> prefix(power.size() + 1, 0.0);
  for (std::size_t i = 0; i < power.size(); ++i) prefix[i + 1] = prefix[i] + power[i];
  double best = 0;
  // Windows may run past the end: a sound shorter than the window is measured with the
  // silence after it, as it is heard.
  for (std::size_t start = 0; start < std::max<std::size_t>(1, power.size()); start += hop) {
    const std::size_t end = std::min(power.size(), start + w);
    best = std::max(best, (prefix[end] - prefix[start]) / w);
  }
  return toLufs(best);
}

double Loudness::peak(const Pcm& pcm) {
  double p = 0;
  for (float s : pcm.samples) p = std::max(p, static_cast<double>(std::abs(s)));
  return p;
}

void Loudness::finish(Pcm& pcm, double loudness, double targetLufs, double ceilingDb, bool limit) {
  const double gain = std::pow(10.0, (targetLufs - loudness) / 20.0);
  for (auto& s : pcm.samples) s = static_cast<float>(s * gain);
  const double ceiling = std::pow(10.0, ceilingDb / 20.0);
  if (limit && peak(pcm) > ceiling) {
    // Look-ahead limiter: the gain needed over the next 2 ms, released over 60 ms.
    const std::size_t frames = pcm.frames(), ahead = 88;
    std::vector<double> need(frames, 1.0);
    for (std::size_t i = 0; i < frames; ++i) {
      double m = 0;
      for (int c = 0; c < pcm.channels; ++c)
        m = std::max(m, static_cast<double>(std::abs(pcm.samples[i * pcm.channels + c])));
      need[i] = m > ceiling ? ceiling / m : 1.0;
    }
    std::deque<std::size_t> window;  // indexes of a running minimum over [i, i + ahead]
    std::vector<double> minAhead(frames, 1.0);
    for (std::size_t j = frames; j-- > 0;) {
      while (!window.empty() && need[window.back()] >= need[j]) window.pop_back();
      window.push_back(j);
      while (window.front() > j + ahead) window.pop_front();
      minAhead[j] = need[window.front()];
    }
    // The running mean of that minimum over the last 2 ms is smooth and, at every peak,
    // no higher than the gain the peak needs; recovery is eased over 60 ms.
    const double release = 1.0 - std::exp(-1.0 / (0.06 * Pcm::kRate));
    double sum = 0, g = 1.0;
    for (std::size_t i = 0; i < frames; ++i) {
      sum += minAhead[i] - (i >= ahead ? minAhead[i - ahead] : 1.0);
      const double smooth = (sum + static_cast<double>(ahead)) / ahead;
      g = std::min(smooth, g + (1.0 - g) * release);
      for (int c = 0; c < pcm.channels; ++c) pcm.samples[i * pcm.channels + c] *= static_cast<float>(g);
    }
  }
  const double p = peak(pcm);
  if (p > ceiling) {
    const double down = ceiling / p;
    for (auto& s : pcm.samples) s = static_cast<float>(s * down);
  }
}

}  // namespace assetc
