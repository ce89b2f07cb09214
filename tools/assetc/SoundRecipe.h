#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetc {

// The recipes of the synthesiser, as read from assets/sounds/. An effect (.sfx) is a set
// of layers; a piece of music (.music) is instruments (sets of layers played per note)
// and tracks of notes. The file format is described in assets/sounds/README.md.

struct FilterSpec {
  enum class Type { Lowpass, Highpass, Bandpass };
  Type type = Type::Lowpass;
  double from = 1000, to = 1000;  // cutoff, swept exponentially over the layer's envelope
  double q = 0.707;
  bool relative = false;  // cutoffs are multiples of the layer's pitch
};

struct ModeSpec {
  double ratio = 1;  // of the layer's pitch
  double t60 = 0.3;  // seconds to fall by 60 dB
  double amp = 1;
};

struct LayerSpec {
  enum class Kind { Tone, Noise, Pluck, Modes };
  enum class Wave { Sine, Triangle, Saw, Square, Pulse };
  enum class Colour { White, Pink, Brown };

  Kind kind = Kind::Tone;
  int line = 0;
  double at = 0;
  // Envelope: "env" is attack, hold and an exponential decay; "adsr" is gated by `len`
  // (an effect) or by the note (music).
  bool hasEnvelope = false;  // plucks and modes may go without: they decay by themselves
  bool adsr = false;
  double attack = 0.002, hold = 0, decay = 0.3, sustain = 1, release = 0.05;
  double len = 0.2;
  // Pitch: Hz, or with `relative` a multiple of the note's pitch.
  bool relative = false;
  double freqFrom = 440, freqTo = 440, sweep = -1;  // sweep < 0: over the whole envelope
  double jitterCents = 0;
  Wave wave = Wave::Sine;
  double pulseWidth = 0.5;
  double fmRatio = 0, fmIndex = 0, fmIndexEnd = -1;
  double vibratoRate = 0, vibratoCents = 0, vibratoDelay = 0;
  int unison = 1;
  double unisonCents = 0;
  Colour colour = Colour::White;
  double pluckT60 = 1, bright = 0.5;
  std::vector<ModeSpec> modes;
  double strike = 0;  // modes: length of a noise burst struck with them
  std::vector<FilterSpec> filters;
  double drive = 0;
  double gainDb = 0;
  double pan = 0;
  int repeat = 1;
  double interval = 0, repeatGainDb = 0;
  int scatter = 0;
  double scatterSpread = 0, scatterCents = 0, scatterDb = 0;

  // Seconds from the voice's start to its end.
  double length(double gate) const;
};

// Interleaved float samples at 44.1 kHz.
struct Pcm {
  static constexpr int kRate = 44100;
  int channels = 1;
  std::vector<float> samples;
  std::size_t frames() const { return samples.size() / channels; }
};

struct ReverbSpec {
  double mix = 0;  // 0 = dry
  double room = 0.5, damp = 0.4;
};

struct EffectRecipe {
  double length = -1;  // < 0: until the last layer and the reverb have died away
  double levelDb = 0;  // loudness relative to the other effects
  std::uint32_t seed = 1;
  ReverbSpec reverb;
  std::vector<LayerSpec> layers;
};

struct InstrumentSpec {
  std::string name;
  double gainDb = 0, pan = 0, legato = 0.9;
  std::vector<LayerSpec> layers;
};

struct NoteEvent {
  double beat = 0, beats = 1;
  std::vector<double> pitches;  // Hz; 0 for an unpitched hit ("x")
  double velocity = 1;
};

struct TrackSpec {
  std::string instrument;
  int line = 0;
  double gainDb = 0, pan = 0;
  std::vector<NoteEvent> notes;
};

struct MusicRecipe {
  double tempo = 120, meter = 4;
  int bars = 8;
  bool loop = true;
  int channels = 2;
  double levelDb = 0, tail = 1.5;
  ReverbSpec reverb;
  std::map<std::string, InstrumentSpec> instruments;
  std::vector<TrackSpec> tracks;

  double beatSeconds() const { return 60.0 / tempo; }
  double seconds() const { return bars * meter * beatSeconds(); }
};

class SoundRecipe {
public:
  static EffectRecipe parseEffect(const std::string& text, const std::string& origin);
  static MusicRecipe parseMusic(const std::string& text, const std::string& origin);
  // A note name such as "C4", "F#3" or "Bb2" in Hz (A4 = 440); false when it is none.
  static bool pitch(const std::string& name, double& hz);
};

}  // namespace assetc
