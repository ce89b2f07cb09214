/*
 * Turns one sound layer description into mono float samples. renderLayer first draws the start,
 * gain and detune of each copy, then has renderOnce render every copy under its own derived seed
 * and adds the results into one buffer. Within renderOnce a generator chosen by kind fills the
 * buffer, which then passes in place through filters, drive, gain with envelope, and a closing
 * fade. Nothing is kept between calls and every random value comes from the seed, so adding,
 * removing or reordering random draws changes the sound of existing recipes.
 */
#include "Voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Rng.h"
#include "SvfFilter.h"

namespace assetc {

namespace {

constexpr double kRate = Pcm::kRate;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kLn1000 = 6.907755278982137;  // -60 dB as a natural-log decay

double frac(double x) { return x - std::floor(x); }

// Band-limits the jumps of saw and square waves (polynomial BLEP).
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double oscillator(LayerSpec::Wave wave, double p, double dt, double width) {
  switch (wave) {
    case LayerSpec::Wave::Sine:
      return std::sin(kTwoPi * p);
    case LayerSpec::Wave::Triangle:
      return 1.0 - 4.0 * std::abs(p - 0.5);
    case LayerSpec::Wave::Saw:
      return 2.0 * p - 1.0 - polyBlep(p, dt);
    case LayerSpec::Wave::Square:
      width = 0.5;
      [[fallthrough]];
    case LayerSpec::Wave::Pulse: {
      double v = p < width ? 1.0 : -1.0;
      v += polyBlep(p, dt);
      // The pulse rises at phase 0 and falls at `width`, hence the opposite signs. Shifting the
      // phase by 1 - width puts the falling edge at 0, where polyBlep expects a jump.
      v -= polyBlep(frac(p + 1.0 - width), dt);
      return v;
    }
  }
  return 0;
}

// Decay and release times are times to -60 dB: after `decay` seconds the exponential has reached
// 0.001. Without adsr the gate is ignored and `hold` keeps the peak; with adsr the decay settles
// on `sustain` and `hold` is unused. An attack of 0 skips the division, as no time is below it.
double envelope(const LayerSpec& l, double t, double gate) {
  if (!l.hasEnvelope) return 1.0;
  auto attackDecay = [&](double time) {
    if (time < l.attack) return time / l.attack;
    if (!l.adsr) {
      if (time < l.attack + l.hold) return 1.0;
      return std::exp(-kLn1000 * (time - l.attack - l.hold) / std::max(1e-4, l.decay));
    }
    return l.sustain + (1.0 - l.sustain) * std::exp(-kLn1000 * (time - l.attack) / std::max(1e-4, l.decay));
  };
  if (!l.adsr || t < gate) return attackDecay(t);
  // Release starts from the level reached at the gate, not from `sustain`, so a note let go early
  // has no step: attack 0.1 s and gate 0.05 s release from 0.5.
  return attackDecay(gate) * std::exp(-kLn1000 * (t - gate) / std::max(1e-4, l.release));
}

}  // namespace

std::vector<float> Voice::renderOnce(const LayerSpec& l, double pitch, double gate, double cents,
                                     std::uint64_t seed) {
  Rng rng(seed);
  const double total = l.length(gate);
  const std::size_t n = static_cast<std::size_t>(std::ceil(total * kRate)) + 1;
  std::vector<float> out(n, 0.f);
  // 1200 cents make an octave. The jitter draw is taken even when jitterCents is 0, so it always
  // uses up the first random value.
  const double scale =
      (l.relative ? pitch : 1.0) * std::pow(2.0, (cents + rng.bipolar() * l.jitterCents) / 1200.0);
  const double f0 = l.freqFrom * scale, f1 = l.freqTo * scale;
  const double sweep = l.sweep > 0 ? l.sweep : total;
  auto freqAt = [&](double t) {
    // The glide is geometric, so equal times cover equal intervals: from 200 to 800 Hz it passes
    // 400 Hz halfway. After `sweep` seconds it stays at f1.
    double f = f0 * std::pow(f1 / f0, std::min(1.0, t / sweep));
    if (l.vibratoCents > 0 && t > l.vibratoDelay)
      f *= std::pow(2.0, l.vibratoCents / 1200.0 * std::sin(kTwoPi * l.vibratoRate * (t - l.vibratoDelay)));
    return f;
  };

  switch (l.kind) {
    case LayerSpec::Kind::Tone: {
      const int voices = l.unison;
      std::vector<double> phase(voices, 0.0), detune(voices, 1.0);
      for (int u = 0; u < voices; ++u) {
        if (voices > 1) {
          // Spreads the voices evenly from -1 to 1 (three voices give -1, 0, 1) times unisonCents.
          // A single voice skips this, which avoids a division by zero and leaves its phase at 0.
          const double spread = (u - (voices - 1) / 2.0) / ((voices - 1) / 2.0);
          detune[u] = std::pow(2.0, spread * l.unisonCents / 1200.0);
          phase[u] = rng.unit();
        }
      }
      std::vector<double> modPhase(voices, 0.0);
      // Voices with unrelated phases add in power, so the sum is divided by the square root of
      // their number: four voices are scaled by 0.5.
      const double norm = 1.0 / std::sqrt(static_cast<double>(voices));
      for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double f = freqAt(t);
        const double index = l.fmIndex + (l.fmIndexEnd - l.fmIndex) * std::min(1.0, t / total);
        double s = 0;
        for (int u = 0; u < voices; ++u) {
          const double fu = f * detune[u];
          const double dt = fu / kRate;
          // The index is in radians, so it is divided by 2 pi to shift a phase counted in cycles.
          // The shift can be negative; frac brings the sum back into [0, 1).
          const double pm = l.fmRatio > 0 ? index * std::sin(kTwoPi * modPhase[u]) / kTwoPi : 0.0;
          s += oscillator(l.wave, frac(phase[u] + pm), dt, l.pulseWidth);
          // Phase is accumulated rather than computed from t, so the wave stays continuous while
          // sweep and vibrato change the frequency.
          phase[u] = frac(phase[u] + dt);
          modPhase[u] = frac(modPhase[u] + fu * l.fmRatio / kRate);
        }
        out[i] = static_cast<float>(s * norm);
      }
      break;
    }
    case LayerSpec::Kind::Noise: {
      double b0 = 0, b1 = 0, b2 = 0, brown = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const double w = rng.bipolar();
        double s = w;
        if (l.colour == LayerSpec::Colour::Pink) {
          b0 = 0.99765 * b0 + w * 0.0990460;
          b1 = 0.96300 * b1 + w * 0.2965164;
          b2 = 0.57000 * b2 + w * 1.0526913;
          s = (b0 + b1 + b2 + w * 0.1848) * 0.2;
        } else if (l.colour == LayerSpec::Colour::Brown) {
          // A leaky integrator: dividing by 1.02 pulls the running sum towards zero, so it cannot
          // drift away as a plain sum would.
          brown = (brown + 0.02 * w) / 1.02;
          s = brown * 3.5;
        }
        out[i] = static_cast<float>(s);
      }
      break;
    }
    case LayerSpec::Kind::Pluck: {
      // Karplus-Strong: a noise burst circulates in a delay of one period, losing its
      // highs in a one-pole filter on every pass.
      const double period = kRate / f0;
      const double a = 0.25 + 0.75 * l.bright;
      // The one-pole filter delays low frequencies by (1 - a) / a samples, 3 at a = 0.25, so the
      // line is shortened by that much to keep the pitch. The pitch is fixed at f0; sweep and
      // vibrato don't apply here.
      const double delay = std::max(2.0, period - (1.0 - a) / a);
      // Gain per pass, chosen so that the passes made in pluckT60 seconds multiply to 0.001, which
      // is -60 dB.
      const double loss = std::pow(10.0, -3.0 * (period / kRate) / l.pluckT60);
      const std::size_t size = static_cast<std::size_t>(std::ceil(delay)) + 4;
      std::vector<double> line(size, 0.0);
      std::size_t w = 0;
      double lp = 0, excite = 0;
      const std::size_t burst = static_cast<std::size_t>(period);
      for (std::size_t i = 0; i < n; ++i) {
        double x = 0;
        if (i < burst) {
          excite = excite + (rng.bipolar() - excite) * (0.3 + 0.7 * l.bright);
          x = excite;
        }
        // Adding `size` keeps the position positive before the modulo. With a delay of at least 2,
        // both samples used for the interpolation were written on earlier steps.
        const double readPos = static_cast<double>(w) + size - delay;
        const std::size_t r0 = static_cast<std::size_t>(readPos) % size;
        const double fr = readPos - std::floor(readPos);
        const double y = line[r0] * (1 - fr) + line[(r0 + 1) % size] * fr;
        lp = a * y + (1 - a) * lp;
        line[w] = x + loss * lp;
        w = (w + 1) % size;
        out[i] = static_cast<float>(y);
      }
      break;
    }
    case LayerSpec::Kind::Modes: {
      std::vector<double> phase(l.modes.size());
      for (auto& p : phase) p = rng.unit() * 0.1;
      // The strike noise falls to e^-5, under 1%, by the time it is cut off at `strike`.
      const double strikeTau = std::max(1e-4, l.strike / 5.0);
      for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double f = freqAt(t);
        double s = 0;
        for (std::size_t m = 0; m < l.modes.size(); ++m) {
          const ModeSpec& mode = l.modes[m];
          s += mode.amp * std::exp(-kLn1000 * t / mode.t60) * std::sin(kTwoPi * phase[m]);
          phase[m] = frac(phase[m] + f * mode.ratio / kRate);
        }
        if (l.strike > 0 && t < l.strike) s += 0.5 * rng.bipolar() * std::exp(-t / strikeTau);
        out[i] = static_cast<float>(s);
      }
      // A struck mode starts at full amplitude; a 1 ms rise keeps the onset from clicking.
      const std::size_t rise = std::min<std::size_t>(n, 44);
      for (std::size_t i = 0; i < rise; ++i) out[i] *= static_cast<float>(i) / rise;
      break;
    }
  }

  // Filters in series, cutoffs swept over the voice.
  for (const FilterSpec& fs : l.filters) {
    SvfFilter filter;
    const auto mode = fs.type == FilterSpec::Type::Lowpass    ? SvfFilter::Mode::Lowpass
                      : fs.type == FilterSpec::Type::Highpass ? SvfFilter::Mode::Highpass
                                                              : SvfFilter::Mode::Bandpass;
    const double base = fs.relative ? f0 : 1.0;
    for (std::size_t i = 0; i < n; ++i) {
      // The cutoff is recomputed every 16 samples to save the costly powers; index 0 is included,
      // so the filter is set before its first sample.
      if (i % 16 == 0) {
        const double t = i / kRate;
        filter.set(mode, base * fs.from * std::pow(fs.to / fs.from, std::min(1.0, t / total)), fs.q, kRate);
      }
      out[i] = static_cast<float>(filter.process(out[i]));
    }
  }
  if (l.drive > 0) {
    // Normalised so that an input of 1 still gives 1. Drive comes before gain and envelope, so
    // neither loudness nor decay alters the amount of distortion.
    const double norm = 1.0 / std::tanh(l.drive);
    for (auto& s : out) s = static_cast<float>(std::tanh(l.drive * s) * norm);
  }
  const double gain = std::pow(10.0, l.gainDb / 20.0);
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<float>(out[i] * gain * envelope(l, i / kRate, gate));
  // Whatever is left at the very end fades out over 3 ms.
  const std::size_t fade = std::min<std::size_t>(n, 132);
  for (std::size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<float>(i) / fade;
  return out;
}

std::vector<float> Voice::renderLayer(const LayerSpec& l, double pitch, double gate, std::uint64_t seed) {
  struct Copy {
    double offset, gain, cents;
  };
  std::vector<Copy> copies;
  // The copies' placement uses a stream of its own, apart from the seeds c + 1 given to the copies
  // below. Braced initialisers are evaluated left to right, which fixes the order of the draws.
  Rng rng(Rng::mix(seed, 0x5ca77e4));
  if (l.scatter > 0) {
    for (int i = 0; i < l.scatter; ++i)
      copies.push_back({rng.unit() * l.scatterSpread, std::pow(10.0, rng.bipolar() * l.scatterDb / 20.0),
                        rng.bipolar() * l.scatterCents});
  } else {
    // With interval 0.1 and repeatGainDb -6, the third copy starts at 0.2 s at -12 dB, about a
    // quarter of the amplitude.
    for (int i = 0; i < l.repeat; ++i)
      copies.push_back({i * l.interval, std::pow(10.0, i * l.repeatGainDb / 20.0), 0});
  }
  std::vector<float> out;
  for (std::size_t c = 0; c < copies.size(); ++c) {
    const auto voice = renderOnce(l, pitch, gate, copies[c].cents, Rng::mix(seed, c + 1));
    const std::size_t start = static_cast<std::size_t>(std::lround(copies[c].offset * Pcm::kRate));
    // Scattered copies come in no order of time, so the buffer grows only when a copy ends past
    // its present end.
    if (out.size() < start + voice.size()) out.resize(start + voice.size(), 0.f);
    for (std::size_t i = 0; i < voice.size(); ++i)
      out[start + i] += static_cast<float>(voice[i] * copies[c].gain);
  }
  return out;
}

}  // namespace assetc
