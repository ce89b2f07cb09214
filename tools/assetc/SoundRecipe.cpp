/*
 * Turns the text of effect and music recipes into specs, with tracks expanded to timed notes. The
 * parsers walk the reader's lines with a shared index: a block parser receives it on the opening
 * line and leaves it on the closing 'end', so the caller's loop then steps past the block. An
 * effect takes a single pass. Music takes one pass for patterns and one for the other keys, and
 * expands its tracks last, when the meter, bars and instruments are known. Whatever is rejected
 * throws BuildError, so a partly read recipe is not returned.
 */
#include "SoundRecipe.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "BuildError.h"
#include "RecipeReader.h"

namespace assetc {

namespace {

using Lines = std::vector<RecipeLine>;

double dbOrPlain(const RecipeReader& in, const RecipeLine& line, std::size_t i) { return in.number(line, i); }

// No return is needed after the last test, since fail is [[noreturn]]; layerKind and the block
// readers rely on the same.
FilterSpec::Type filterType(const RecipeReader& in, const RecipeLine& line, const std::string& w) {
  if (w == "lowpass") return FilterSpec::Type::Lowpass;
  if (w == "highpass") return FilterSpec::Type::Highpass;
  if (w == "bandpass") return FilterSpec::Type::Bandpass;
  in.fail(line, "unknown filter '" + w + "' (lowpass, highpass, bandpass)");
}

LayerSpec::Kind layerKind(const RecipeReader& in, const RecipeLine& line) {
  if (line.size() != 2) in.fail(line, "'layer' takes one kind: tone, noise, pluck or modes");
  const std::string& w = line.words[1];
  if (w == "tone") return LayerSpec::Kind::Tone;
  if (w == "noise") return LayerSpec::Kind::Noise;
  if (w == "pluck") return LayerSpec::Kind::Pluck;
  if (w == "modes") return LayerSpec::Kind::Modes;
  in.fail(line, "unknown layer kind '" + w + "' (tone, noise, pluck, modes)");
}

// Reads a layer block starting at lines[i] ("layer <kind>") up to its "end".
LayerSpec parseLayer(const RecipeReader& in, const Lines& lines, std::size_t& i) {
  LayerSpec l;
  l.kind = layerKind(in, lines[i]);
  l.line = lines[i].number;
  bool sawEnvelope = false;
  // Keys may come in any order. A repeated key overwrites the earlier values, except 'mode' and
  // 'filter', which add to a list.
  for (++i; i < lines.size(); ++i) {
    const RecipeLine& line = lines[i];
    const std::string& k = line.key();
    if (k == "end") {
      l.hasEnvelope = sawEnvelope;
      // Pluck and modes layers have decay times of their own for length() to use; a tone or noise
      // layer has no such time and must bring an envelope.
      if (!sawEnvelope && l.kind != LayerSpec::Kind::Pluck && l.kind != LayerSpec::Kind::Modes)
        in.fail(lines[i], "layer has no 'env' or 'adsr'");
      return l;
    }
    if (k == "at") {
      in.expect(line, 1, 1);
      l.at = in.number(line, 1);
    } else if (k == "env") {
      in.expect(line, 3, 3);
      // 'env' and 'adsr' both set this flag, so the later of the two decides the shape.
      l.adsr = false;
      l.attack = in.number(line, 1);
      l.hold = in.number(line, 2);
      l.decay = in.number(line, 3);
      sawEnvelope = true;
    } else if (k == "adsr") {
      in.expect(line, 4, 5);
      l.adsr = true;
      l.attack = in.number(line, 1);
      l.decay = in.number(line, 2);
      l.sustain = in.number(line, 3);
      l.release = in.number(line, 4);
      // The optional fifth value is the same field as 'len'. Passing the current value as fallback
      // keeps an earlier 'len' line in force.
      l.len = in.number(line, 5, l.len);
      sawEnvelope = true;
    } else if (k == "len") {
      in.expect(line, 1, 1);
      l.len = in.number(line, 1);
    } else if (k == "freq" || k == "ratio") {
      in.expect(line, 1, 3);
      // Both keys fill the same pitch fields, and this flag tells them apart. "freq 880 440" gives
      // 880 to 440; "freq 440" gives 440 at both ends, a constant pitch. A missing third value is
      // stored as -1.
      l.relative = k == "ratio";
      l.freqFrom = in.number(line, 1);
      l.freqTo = in.number(line, 2, l.freqFrom);
      l.sweep = in.number(line, 3, -1);
      if (l.freqFrom <= 0 || l.freqTo <= 0) in.fail(line, "pitches must be positive");
    } else if (k == "jitter") {
      in.expect(line, 1, 1);
      l.jitterCents = in.number(line, 1);
    } else if (k == "wave") {
      in.expect(line, 1, 2);
      const std::string& w = line.words[1];
      if (w == "sine")
        l.wave = LayerSpec::Wave::Sine;
      else if (w == "triangle")
        l.wave = LayerSpec::Wave::Triangle;
      else if (w == "saw")
        l.wave = LayerSpec::Wave::Saw;
      else if (w == "square")
        l.wave = LayerSpec::Wave::Square;
      else if (w == "pulse")
        l.wave = LayerSpec::Wave::Pulse, l.pulseWidth = in.number(line, 2, 0.25);
      else
        in.fail(line, "unknown wave '" + w + "' (sine, triangle, saw, square, pulse)");
    } else if (k == "fm") {
      in.expect(line, 2, 3);
      l.fmRatio = in.number(line, 1);
      l.fmIndex = in.number(line, 2);
      // Without a third value the index ends where it began, so it stays constant.
      l.fmIndexEnd = in.number(line, 3, l.fmIndex);
    } else if (k == "vibrato") {
      in.expect(line, 2, 3);
      l.vibratoRate = in.number(line, 1);
      l.vibratoCents = in.number(line, 2);
      l.vibratoDelay = in.number(line, 3, 0);
    } else if (k == "unison") {
      in.expect(line, 2, 2);
      // The cast drops the fraction before the range check: 2.9 becomes 2 voices, while 0.5
      // becomes 0 and is rejected. 'repeat' and 'scatter' counts work the same way.
      l.unison = static_cast<int>(in.number(line, 1));
      l.unisonCents = in.number(line, 2);
      if (l.unison < 1 || l.unison > 8) in.fail(line, "unison takes 1 to 8 voices");
    } else if (k == "colour") {
      in.expect(line, 1, 1);
      const std::string& w = line.words[1];
      if (w == "white")
        l.colour = LayerSpec::Colour::White;
      else if (w == "pink")
        l.colour = LayerSpec::Colour::Pink;
      else if (w == "brown")
        l.colour = LayerSpec::Colour::Brown;
      else
        in.fail(line, "unknown noise colour '" + w + "' (white, pink, brown)");
    } else if (k == "pluck") {
      in.expect(line, 2, 2);
      l.pluckT60 = in.number(line, 1);
      l.bright = in.number(line, 2);
      if (l.pluckT60 <= 0 || l.bright < 0 || l.bright > 1)
        in.fail(line, "pluck takes a t60 > 0 and a brightness 0..1");
    } else if (k == "mode") {
      in.expect(line, 2, 3);
      ModeSpec m{in.number(line, 1), in.number(line, 2), in.number(line, 3, 1)};
      if (m.ratio <= 0 || m.t60 <= 0) in.fail(line, "a mode needs a positive ratio and t60");
      l.modes.push_back(m);
    } else if (k == "strike") {
      in.expect(line, 1, 1);
      l.strike = in.number(line, 1);
    } else if (k == "filter") {
      // filter <type> <cutoff> [<cutoff at the end>] [q <q>] [rel]
      in.expect(line, 2, 6);
      FilterSpec f;
      f.type = filterType(in, line, line.words[1]);
      std::vector<double> cutoffs;
      // Options and cutoffs may be mixed freely. In "filter lowpass 800 200 q 2 rel" the numbers
      // 800 and 200 become cutoffs, 'q' takes the 2 by stepping w over it, and 'rel' sets the
      // flag. A 'q' at the end of the line fails in number(), as there is no word after it.
      for (std::size_t w = 2; w < line.size(); ++w) {
        if (line.words[w] == "rel") {
          f.relative = true;
        } else if (line.words[w] == "q") {
          f.q = in.number(line, ++w);
        } else {
          cutoffs.push_back(in.number(line, w));
        }
      }
      if (cutoffs.empty() || cutoffs.size() > 2) in.fail(line, "a filter takes one or two cutoffs");
      f.from = cutoffs[0];
      // With a single cutoff, front and back are the same entry, so the filter does not move.
      f.to = cutoffs.back();
      if (f.from <= 0 || f.to <= 0 || f.q <= 0) in.fail(line, "filter cutoffs and q must be positive");
      l.filters.push_back(f);
    } else if (k == "drive") {
      in.expect(line, 1, 1);
      l.drive = in.number(line, 1);
    } else if (k == "gain") {
      in.expect(line, 1, 1);
      l.gainDb = dbOrPlain(in, line, 1);
    } else if (k == "pan") {
      in.expect(line, 1, 1);
      l.pan = in.number(line, 1);
    } else if (k == "repeat") {
      in.expect(line, 2, 3);
      l.repeat = static_cast<int>(in.number(line, 1));
      l.interval = in.number(line, 2);
      l.repeatGainDb = in.number(line, 3, 0);
      if (l.repeat < 1 || l.repeat > 64) in.fail(line, "repeat takes 1 to 64 copies");
    } else if (k == "scatter") {
      in.expect(line, 2, 4);
      l.scatter = static_cast<int>(in.number(line, 1));
      l.scatterSpread = in.number(line, 2);
      l.scatterCents = in.number(line, 3, 0);
      l.scatterDb = in.number(line, 4, 0);
      if (l.scatter < 1 || l.scatter > 256) in.fail(line, "scatter takes 1 to 256 copies");
    } else {
      in.fail(line, "unknown layer key '" + k + "'");
    }
  }
  // Reached when the lines run out before 'end'. The error is placed at the last line, so the
  // message names the line that opened the block.
  in.fail(lines.back(), "layer opened at line " + std::to_string(l.line) + " has no 'end'");
}

// "reverb 0.3" gives mix 0.3, room 0.5 and damp 0.4. The limit on room matters beyond tidiness:
// Reverb derives its feedback from it, and a large enough value would push that past 1 and make
// the tail grow.
ReverbSpec parseReverb(const RecipeReader& in, const RecipeLine& line) {
  in.expect(line, 1, 3);
  ReverbSpec r;
  r.mix = in.number(line, 1);
  r.room = in.number(line, 2, 0.5);
  r.damp = in.number(line, 3, 0.4);
  if (r.mix < 0 || r.mix > 1 || r.room < 0 || r.room > 1 || r.damp < 0 || r.damp > 1)
    in.fail(line, "reverb values run from 0 to 1");
  return r;
}

// Reads a positive plain number or a quotient: "1.5" gives 1.5 and "3/4" gives 0.75. Both parts
// must be numbers to their last character, so "/4" and "1/2/3" fail, as do zero results and a zero
// divisor. v may already be changed when the result is false, so callers must check it.
bool parseFraction(const std::string& s, double& v) {
  const auto slash = s.find('/');
  auto num = [](const std::string& t, double& out) {
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size();
  };
  if (slash == std::string::npos) return num(s, v) && v > 0;
  double a = 0, b = 0;
  if (!num(s.substr(0, slash), a) || !num(s.substr(slash + 1), b) || b == 0) return false;
  v = a / b;
  return v > 0;
}

// The words of a block with its line breaks removed. The two vectors run in step, lineOf[i] being
// the source line of words[i], so that a bad note can be reported where it was written.
struct Sequence {
  std::vector<std::string> words;
  std::vector<int> lineOf;
};

// Expands a sequence into note events, following pattern references recursively into the same
// output list. It keeps references to the reader and the pattern map, which must outlive it, and a
// copy of the meter, which must therefore be final when it is constructed.
class NoteReader {
public:
  NoteReader(const RecipeReader& in, const std::map<std::string, Sequence>& patterns, double meter)
      : in_(in), patterns_(patterns), meter_(meter) {}

  // Appends a sequence's notes from `beat` on; returns the beat after it.
  double read(const Sequence& seq, double beat, int transpose, std::vector<NoteEvent>& out, int depth) {
    // A track starts at depth 0, so patterns may nest eight deep. A pattern that uses itself,
    // directly or through others, ends here instead of recursing without limit.
    if (depth > 8)
      throw BuildError(in_.where(RecipeLine{seq.lineOf.empty() ? 0 : seq.lineOf[0], {}}),
                       "patterns nest too deep (a pattern using itself?)");
    const double start = beat;
    // A duration holds for the following notes until another is given: in "C4:1/2 D4 E4:2" the D4
    // also lasts half a beat. It is local to one call, so a pattern starts again at 1 and does not
    // change the duration of the sequence that uses it.
    double duration = 1;
    for (std::size_t i = 0; i < seq.words.size(); ++i) {
      const std::string& w = seq.words[i];
      const RecipeLine at{seq.lineOf[i], {w}};
      if (w == "|") {
        // Bars are measured from the start of this sequence, not of the track, so a pattern is
        // checked alike wherever it is used. With meter 4, a bar line at beat 8 gives 2 and
        // passes; at beat 7 it gives 1.75 and fails. The tolerance absorbs rounding from durations
        // such as 1/3.
        const double pos = (beat - start) / meter_;
        if (std::abs(pos - std::round(pos)) > 1e-6)
          in_.fail(at, "bar line at beat " + std::to_string(beat - start) + " is not on a bar boundary");
        continue;
      }
      // A pattern reference is written name, then '*' and a count, then '^' and a shift in
      // semitones. "@riff*2^-12" is cut at '^' first, giving shift -12, then at '*', giving 2
      // times, which leaves "riff". The suffixes must be cut in this order, from the end of the
      // word.
      if (w[0] == '@') {
        std::string name = w.substr(1);
        int times = 1, shift = 0;
        if (auto caret = name.find('^'); caret != std::string::npos) {
          shift = std::atoi(name.c_str() + caret + 1);
          name.resize(caret);
        }
        if (auto star = name.find('*'); star != std::string::npos) {
          times = std::atoi(name.c_str() + star + 1);
          name.resize(star);
        }
        auto it = patterns_.find(name);
        if (it == patterns_.end()) in_.fail(at, "no pattern named '" + name + "'");
        if (times < 1 || times > 64) in_.fail(at, "a pattern repeats 1 to 64 times");
        // Each copy starts at the beat where the one before it ended. Shifts add up through nested
        // patterns: ^12 inside ^-5 gives +7.
        for (int t = 0; t < times; ++t) beat = read(it->second, beat, transpose + shift, out, depth + 1);
        continue;
      }
      std::string body = w;
      double velocity = 1;
      // Velocity comes last in a note word, so it is cut off first: "C4:1/2!0.8" leaves "C4:1/2"
      // for the duration step. Unlike the duration, it returns to 1 for the next note.
      if (auto bang = body.find('!'); bang != std::string::npos) {
        if (!parseFraction(body.substr(bang + 1), velocity) || velocity > 2)
          in_.fail(at, "bad velocity in '" + w + "'");
        body.resize(bang);
      }
      if (auto colon = body.find(':'); colon != std::string::npos) {
        if (!parseFraction(body.substr(colon + 1), duration)) in_.fail(at, "bad duration in '" + w + "'");
        body.resize(colon);
      }
      // A rest adds no event but still sets the duration and moves the beat on, so "r:2" is two
      // beats of silence.
      if (body != "r") {
        NoteEvent n;
        n.beat = beat;
        n.beats = duration;
        n.velocity = velocity;
        std::size_t from = 0;
        // Splits a chord such as "C4,E4,G4" into pitches of one shared event. A stray comma leaves
        // an empty name, which pitch() rejects.
        for (;;) {
          const auto comma = body.find(',', from);
          const std::string p =
              body.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
          double hz = 0;
          if (p != "x" && !SoundRecipe::pitch(p, hz))
            in_.fail(at, "'" + p + "' is not a note (C4, F#3, Bb2, x, r)");
          // Twelve semitones up doubles the frequency. An 'x' keeps hz at 0, which no
          // transposition changes.
          n.pitches.push_back(hz * std::pow(2.0, transpose / 12.0));
          if (comma == std::string::npos) break;
          from = comma + 1;
        }
        out.push_back(std::move(n));
      }
      beat += duration;
    }
    return beat;
  }

private:
  const RecipeReader& in_;
  const std::map<std::string, Sequence>& patterns_;
  double meter_;
};

// Collects the words up to 'end', leaving i on that line. Line breaks inside the block carry no
// meaning, so notes may be laid out freely.
Sequence readBlockWords(const RecipeReader& in, const Lines& lines, std::size_t& i, const std::string& what) {
  const int opened = lines[i].number;
  Sequence seq;
  for (++i; i < lines.size(); ++i) {
    // 'end' closes the block when it is alone on its line; followed by other words it is collected
    // like them.
    if (lines[i].key() == "end" && lines[i].size() == 1) return seq;
    for (const auto& w : lines[i].words) {
      seq.words.push_back(w);
      seq.lineOf.push_back(lines[i].number);
    }
  }
  in.fail(lines.back(), what + " opened at line " + std::to_string(opened) + " has no 'end'");
}

}  // namespace

double LayerSpec::length(double gate) const {
  if (hasEnvelope) return adsr ? gate + release : attack + hold + decay;
  double one = kind == Kind::Pluck ? pluckT60 : strike;
  for (const auto& m : modes) one = std::max(one, m.t60);
  return one;
}

// Reads a note name into its equal-tempered frequency with A4 at 440 Hz. hz is written on success
// and left alone on failure.
bool SoundRecipe::pitch(const std::string& name, double& hz) {
  static const int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semitone = offsets[name[0] - 'A'];
  std::size_t i = 1;
  // At most one accidental is taken; in "C##4" the second '#' reaches the octave parser and fails.
  // A semitone may leave the 0 to 11 range, so Cb4 comes out equal to B3.
  if (name[i] == '#')
    ++semitone, ++i;
  else if (name[i] == 'b')
    --semitone, ++i;
  int octave = 0;
  const auto [end, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
  if (ec != std::errc() || end != name.data() + name.size() || octave < 0 || octave > 8) return false;
  // For A4 this is 12 * 5 + 9 = 69, hence 440 Hz; C4 gives 60, about 261.6 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

EffectRecipe SoundRecipe::parseEffect(const std::string& text, const std::string& origin) {
  RecipeReader in(text, origin);
  EffectRecipe r;
  const Lines& lines = in.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const RecipeLine& line = lines[i];
    const std::string& k = line.key();
    if (k == "layer") {
      // parseLayer advances i to the layer's 'end', and the loop's ++i moves on to the next key.
      r.layers.push_back(parseLayer(in, lines, i));
    } else if (k == "length") {
      in.expect(line, 1, 1);
      r.length = in.number(line, 1);
      if (r.length <= 0 || r.length > 20) in.fail(line, "an effect lasts more than 0 and at most 20 s");
    } else if (k == "level") {
      in.expect(line, 1, 1);
      r.levelDb = in.number(line, 1);
    } else if (k == "seed") {
      in.expect(line, 1, 1);
      r.seed = static_cast<std::uint32_t>(in.number(line, 1));
    } else if (k == "reverb") {
      r.reverb = parseReverb(in, line);
    } else {
      in.fail(line, "unknown key '" + k + "'");
    }
  }
  if (r.layers.empty()) throw BuildError(origin, "an effect needs at least one layer");
  return r;
}

MusicRecipe SoundRecipe::parseMusic(const std::string& text, const std::string& origin) {
  RecipeReader in(text, origin);
  MusicRecipe r;
  const Lines& lines = in.lines();
  // Patterns may be used before they are written, so they are collected first.
  std::map<std::string, Sequence> patterns;
  // Lines of other blocks are passed over here, as the second pass reads and checks them.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].key() != "pattern") continue;
    in.expect(lines[i], 1, 1);
    const std::string name = lines[i].words[1];
    if (patterns.count(name)) in.fail(lines[i], "pattern '" + name + "' is defined twice");
    patterns[name] = readBlockWords(in, lines, i, "pattern");
  }
  struct PendingTrack {
    TrackSpec spec;
    Sequence seq;
  };
  // Tracks wait here because 'meter', 'bars' and the instruments they name may be written further
  // down.
  std::vector<PendingTrack> pending;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const RecipeLine& line = lines[i];
    const std::string& k = line.key();
    if (k == "pattern") {
      // Already collected; read again just to move i past the block, whose notes would otherwise
      // be taken for unknown keys.
      readBlockWords(in, lines, i, "pattern");
    } else if (k == "tempo") {
      in.expect(line, 1, 1);
      r.tempo = in.number(line, 1);
      if (r.tempo < 20 || r.tempo > 300) in.fail(line, "tempo runs from 20 to 300 beats a minute");
    } else if (k == "meter") {
      in.expect(line, 1, 1);
      r.meter = in.number(line, 1);
    } else if (k == "bars") {
      in.expect(line, 1, 1);
      r.bars = static_cast<int>(in.number(line, 1));
      if (r.bars < 1 || r.bars > 256) in.fail(line, "bars runs from 1 to 256");
    } else if (k == "loop") {
      in.expect(line, 1, 1);
      if (line.words[1] != "yes" && line.words[1] != "no") in.fail(line, "loop is yes or no");
      r.loop = line.words[1] == "yes";
    } else if (k == "channels") {
      in.expect(line, 1, 1);
      r.channels = static_cast<int>(in.number(line, 1));
      if (r.channels != 1 && r.channels != 2) in.fail(line, "channels is 1 or 2");
    } else if (k == "level") {
      in.expect(line, 1, 1);
      r.levelDb = in.number(line, 1);
    } else if (k == "tail") {
      in.expect(line, 1, 1);
      r.tail = in.number(line, 1);
    } else if (k == "reverb") {
      r.reverb = parseReverb(in, line);
    } else if (k == "instrument") {
      in.expect(line, 1, 1);
      InstrumentSpec inst;
      inst.name = line.words[1];
      if (r.instruments.count(inst.name)) in.fail(line, "instrument '" + inst.name + "' is defined twice");
      const int opened = line.number;
      bool closed = false;
      for (++i; i < lines.size(); ++i) {
        const RecipeLine& l = lines[i];
        // parseLayer consumes the 'end' of a nested layer, so an 'end' seen here closes the
        // instrument.
        if (l.key() == "end") {
          closed = true;
          break;
        }
        if (l.key() == "layer")
          inst.layers.push_back(parseLayer(in, lines, i));
        else if (l.key() == "gain")
          in.expect(l, 1, 1), inst.gainDb = in.number(l, 1);
        else if (l.key() == "pan")
          in.expect(l, 1, 1), inst.pan = in.number(l, 1);
        else if (l.key() == "legato")
          in.expect(l, 1, 1), inst.legato = in.number(l, 1);
        else
          in.fail(l, "unknown instrument key '" + l.key() + "'");
      }
      if (!closed)
        in.fail(lines.back(), "instrument opened at line " + std::to_string(opened) + " has no 'end'");
      if (inst.layers.empty()) in.fail(lines[i], "instrument '" + inst.name + "' has no layer");
      r.instruments[inst.name] = std::move(inst);
    } else if (k == "track") {
      if (line.size() < 2) in.fail(line, "'track' names its instrument");
      PendingTrack t;
      t.spec.instrument = line.words[1];
      t.spec.line = line.number;
      // Reads name and value pairs after the instrument. A last word without a partner is not
      // reached by this loop.
      for (std::size_t w = 2; w + 1 < line.size(); w += 2) {
        if (line.words[w] == "gain")
          t.spec.gainDb = in.number(line, w + 1);
        else if (line.words[w] == "pan")
          t.spec.pan = in.number(line, w + 1);
        else
          in.fail(line, "a track takes 'gain <dB>' and 'pan <p>'");
      }
      // The key, the instrument and whole pairs make an even count: "track lead gain -3" has 4
      // words, and a fifth would be an error.
      if (line.size() % 2 != 0) in.fail(line, "a track takes 'gain <dB>' and 'pan <p>'");
      t.seq = readBlockWords(in, lines, i, "track");
      pending.push_back(std::move(t));
    } else {
      in.fail(line, "unknown key '" + k + "'");
    }
  }
  // Built after the loop, so a 'meter' line counts wherever it stands in the recipe.
  NoteReader notes(in, patterns, r.meter);
  const double total = r.bars * r.meter;
  for (auto& t : pending) {
    // A stand-alone line that carries the track's number, so errors about the whole track point to
    // where it opened.
    const RecipeLine at{t.spec.line, {"track"}};
    if (!r.instruments.count(t.spec.instrument))
      in.fail(at, "no instrument named '" + t.spec.instrument + "'");
    const double end = notes.read(t.seq, 0, 0, t.spec.notes, 0);
    // A looping track must end exactly where the loop restarts: 8 bars of meter 4 need 32 beats,
    // and shorter parts must be filled up with rests. Without a loop, a track may stop early but
    // not run over.
    if (r.loop && std::abs(end - total) > 1e-6)
      in.fail(at, "a looping track must fill its " + std::to_string(r.bars) + " bars exactly (" +
                      std::to_string(total) + " beats), this one has " + std::to_string(end));
    if (!r.loop && end > total + 1e-6)
      in.fail(at,
              "the track runs " + std::to_string(end) + " beats, longer than its " + std::to_string(total));
    r.tracks.push_back(std::move(t.spec));
  }
  if (r.tracks.empty()) throw BuildError(origin, "music needs at least one track");
  return r;
}

}  // namespace assetc
