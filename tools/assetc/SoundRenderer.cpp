/*
 * Mixes voices from Voice::renderLayer into float buffers and adds reverb on top of the dry sound.
 * Effects sum their layers into one mono buffer that grows as needed; music places its notes into
 * left and right buffers of fixed length, which a loop treats as circular. Random seeds come from
 * the sound's name and the position of the layer or note, so a recipe gets the same seeds on each
 * run. One-shot sounds end with a trim and a short fade, which a loop must skip to keep its seam.
 */
#include "SoundRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Reverb.h"
#include "Rng.h"
#include "Voice.h"

namespace assetc {

namespace {

constexpr double kRate = Pcm::kRate;

// Cuts the trailing near-silence (60 dB under the peak) and fades the last 10 ms.
void trimTail(Pcm& pcm) {
  float peak = 0;
  for (float s : pcm.samples) peak = std::max(peak, std::abs(s));
  // In an all-zero buffer the floor is 0 and no sample lies below it, so pure silence keeps its
  // full length.
  const float floor = peak * 1e-3f;
  std::size_t frames = pcm.frames();
  while (frames > 1) {
    bool quiet = true;
    for (int c = 0; c < pcm.channels; ++c)
      quiet = quiet && std::abs(pcm.samples[(frames - 1) * pcm.channels + c]) < floor;
    if (!quiet) break;
    --frames;
  }
  pcm.samples.resize(frames * pcm.channels);
  // 441 frames are 10 ms at 44.1 kHz. The index counts back from the end, so the last frame is
  // multiplied by 0 and the earliest faded one by 440/441; a shorter sound fades over its whole
  // length.
  const std::size_t fade = std::min<std::size_t>(frames, 441);
  for (std::size_t i = 0; i < fade; ++i)
    for (int c = 0; c < pcm.channels; ++c)
      pcm.samples[(frames - 1 - i) * pcm.channels + c] *= static_cast<float>(i) / fade;
}

// Seconds of room the reverb gets to ring out: a room of 0.5 gives 0.6 + 1.2 = 1.8 s.
double reverbTail(const ReverbSpec& r) { return r.mix > 0 ? 0.6 + 2.4 * r.room : 0.0; }

}  // namespace

Pcm SoundRenderer::renderEffect(const EffectRecipe& recipe, const std::string& name) {
  const std::uint64_t seed = Rng::mix(Rng::hash(name), recipe.seed);
  std::vector<float> dry;
  for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
    const LayerSpec& layer = recipe.layers[i];
    const auto voice = Voice::renderLayer(layer, 1.0, layer.len, Rng::mix(seed, i));
    const std::size_t start = static_cast<std::size_t>(std::lround(layer.at * kRate));
    if (dry.size() < start + voice.size()) dry.resize(start + voice.size(), 0.f);
    for (std::size_t j = 0; j < voice.size(); ++j) dry[start + j] += voice[j];
  }
  // The added zeros are fed to the reverb below as silent input, so its tail has frames to land
  // in.
  dry.resize(dry.size() + static_cast<std::size_t>(reverbTail(recipe.reverb) * kRate), 0.f);
  Pcm pcm;
  pcm.channels = 1;
  pcm.samples = dry;
  if (recipe.reverb.mix > 0) {
    Reverb reverb(recipe.reverb);
    for (std::size_t i = 0; i < dry.size(); ++i) {
      float l = 0, r = 0;
      reverb.process(dry[i], dry[i], l, r);
      pcm.samples[i] += static_cast<float>(recipe.reverb.mix * 0.5 * (l + r));
    }
  }
  // A set length cuts the sound or pads it with zeros; trimTail may still shorten the result.
  if (recipe.length > 0) pcm.samples.resize(static_cast<std::size_t>(recipe.length * kRate), 0.f);
  trimTail(pcm);
  return pcm;
}

Pcm SoundRenderer::renderMusic(const MusicRecipe& recipe, const std::string& name) {
  const double spb = recipe.beatSeconds();
  // At 120 bpm, 8 bars of 4 beats last 16 s, which is 705600 frames.
  const std::size_t period = static_cast<std::size_t>(std::lround(recipe.seconds() * kRate));
  const std::size_t frames =
      recipe.loop ? period
                  : period + static_cast<std::size_t>((recipe.tail + reverbTail(recipe.reverb)) * kRate);
  std::vector<float> left(frames, 0.f), right(frames, 0.f);
  const std::uint64_t seed = Rng::hash(name);

  for (std::size_t t = 0; t < recipe.tracks.size(); ++t) {
    const TrackSpec& track = recipe.tracks[t];
    const InstrumentSpec& inst = recipe.instruments.at(track.instrument);
    for (std::size_t n = 0; n < track.notes.size(); ++n) {
      const NoteEvent& note = track.notes[n];
      // The gate is the part of the note that is held: one beat at 120 bpm with a legato of 0.9
      // gives 0.45 s.
      const double gate = note.beats * spb * inst.legato;
      const double gain = std::pow(10.0, (inst.gainDb + track.gainDb) / 20.0) * note.velocity;
      for (std::size_t p = 0; p < note.pitches.size(); ++p) {
        const double pitch = note.pitches[p] > 0 ? note.pitches[p] : 440.0;
        for (std::size_t li = 0; li < inst.layers.size(); ++li) {
          const LayerSpec& layer = inst.layers[li];
          // The factor 16 keeps the pitches of one note apart from those of the next, for chords
          // of up to 16 pitches.
          const std::uint64_t voiceSeed = Rng::mix(Rng::mix(Rng::mix(seed, t), n * 16 + p), li);
          const auto voice = Voice::renderLayer(layer, pitch, gate, voiceSeed);
          const double pan = std::clamp(inst.pan + track.pan + layer.pan, -1.0, 1.0);
          // Equal-power panning, scaled so that the centre has unity gain: pan 0 gives 45 degrees
          // and 0.707 * 1.414 = 1 on both sides, hard left gives 1.414 and 0.
          const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
          const float gl = static_cast<float>(gain * std::cos(angle) * std::numbers::sqrt2);
          const float gr = static_cast<float>(gain * std::sin(angle) * std::numbers::sqrt2);
          const std::size_t start =
              static_cast<std::size_t>(std::lround((note.beat * spb + layer.at) * kRate));
          for (std::size_t i = 0; i < voice.size(); ++i) {
            // The modulo also covers a voice longer than the whole loop, which then wraps around
            // more than once.
            std::size_t at = start + i;
            if (recipe.loop)
              at %= period;
            else if (at >= frames)
              break;
            left[at] += voice[i] * gl;
            right[at] += voice[i] * gr;
          }
        }
      }
    }
  }

  if (recipe.reverb.mix > 0) {
    Reverb reverb(recipe.reverb);
    std::vector<float> wetL(frames), wetR(frames);
    // A loop goes through the reverb twice and keeps the second pass: by then the
    // reverb holds the tail of the loop's own end, as it will when the loop repeats.
    const int passes = recipe.loop ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
      for (std::size_t i = 0; i < frames; ++i) reverb.process(left[i], right[i], wetL[i], wetR[i]);
    const float mix = static_cast<float>(recipe.reverb.mix);
    for (std::size_t i = 0; i < frames; ++i) {
      left[i] += wetL[i] * mix;
      right[i] += wetR[i] * mix;
    }
  }

  Pcm pcm;
  pcm.channels = recipe.channels;
  pcm.samples.resize(frames * recipe.channels);
  for (std::size_t i = 0; i < frames; ++i) {
    if (recipe.channels == 2) {
      pcm.samples[i * 2] = left[i];
      pcm.samples[i * 2 + 1] = right[i];
    } else {
      // A centred voice has the same gain on both sides, so averaging keeps its level.
      pcm.samples[i] = 0.5f * (left[i] + right[i]);
    }
  }
  if (!recipe.loop) trimTail(pcm);
  return pcm;
}

}  // namespace assetc
