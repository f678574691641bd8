/*
 * Renders a parsed recipe to a mono buffer of floats. Render seeds one noise generator and hands
 * it to RenderSound or RenderMusic; both add their notes into a shared buffer through RenderLayer,
 * make loops join, and leave the final level to Render. The generator is passed by reference
 * through all layers and notes, so the order of rendering is part of the result: moving a noise
 * layer changes the random values that later ones receive. The code expects a recipe that
 * ParseRecipe accepted, since it divides by decay, release and resonance unchecked.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace burrow::soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFs = kSampleRate;
constexpr double kEndFadeSeconds = 0.003;  // every sound ends on silence, without a click
constexpr double kMusicTailSeconds = 4.0;  // the longest release a note may ring past the loop's end

// xorshift32: a tiny generator whose sequence is the same on every machine.
class Noise {
 public:
  // A state of zero would stay zero through every shift and xor, so seed 0 is replaced by a fixed
  // constant.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the 32-bit state to the range -1 to 1.
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }

 private:
  uint32_t state_;
};

// Zavalishin's state-variable filter: stable at any cutoff, so sweeps may go anywhere.
class Filter {
 public:
  // Each call advances the filter's memory by one sample, so an instance should serve either Low
  // or High for a single signal, called once per sample in order.
  double Low(double in, double cutoff, double q) {
    Step(in, cutoff, q);
    return v2_;
  }
  double High(double in, double cutoff, double q) {
    Step(in, cutoff, q);
    // The high-pass output is what remains of the input after the damped band-pass part v1_ and
    // the low-pass part v2_ are taken away.
    return in - v1_ / q - v2_;
  }

 private:
  void Step(double in, double cutoff, double q) {
    // The tangent grows without bound as the cutoff nears half the sample rate, so the cutoff is
    // held to 0.45 * 24000 = 10800 Hz, a little below the 11000 a recipe may ask for.
    const double g = std::tan(std::numbers::pi * std::min(cutoff, 0.45 * kFs) / kFs);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = in - ic2_;
    v1_ = a1 * ic1_ + a2 * v3;
    v2_ = ic2_ + a2 * ic1_ + a3 * v3;
    // The two memories are updated last because both outputs above are computed from their old
    // values.
    ic1_ = 2.0 * v1_ - ic1_;
    ic2_ = 2.0 * v2_ - ic2_;
  }
  double ic1_ = 0.0, ic2_ = 0.0, v1_ = 0.0, v2_ = 0.0;
};

// Softens the jump of a naive saw or square so high notes do not alias into hiss.
double PolyBlep(double phase, double increment) {
  // Phase runs from 0 to 1 and increment is the part of a cycle covered by one sample, so only
  // samples next to the wrap are corrected. The value nears 1 just before the wrap and is -1 at
  // phase 0; subtracted from a saw, it brings both sides of the jump to 0.
  if (phase < increment) {
    const double t = phase / increment;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - increment) {
    const double t = (phase - 1.0) / increment;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Glide(double start, double end, double progress) {
  if (start == end) return start;
  // Equal times give equal ratios, as the ear hears pitch: from 100 to 400 the halfway value is
  // 200. Both ends must be positive. Clamping holds the end value once the glide is over.
  return start * std::pow(end / start, std::clamp(progress, 0.0, 1.0));
}

double Envelope(const Layer& layer, double t, double held) {
  // Level rises linearly, then decays along a cubic curve: with sustain 0.5, halfway through the
  // decay it is 0.5 + 0.5 * 0.125 = 0.5625.
  auto level = [&](double at) {
    if (at < layer.attack) return at / layer.attack;
    const double x = std::min(1.0, (at - layer.attack) / layer.decay);
    return layer.sustain + (1.0 - layer.sustain) * (1.0 - x) * (1.0 - x) * (1.0 - x);
  };
  if (t < held) return level(t);
  const double x = std::min(1.0, (t - held) / layer.release);
  // The release starts from the level reached when the note is let go, so a note released during
  // its attack does not jump.
  return level(held) * (1.0 - x) * (1.0 - x);
}

// Adds one note of `layer` to `out` from sample `start`, held for `held` seconds, then released. `note` is the
// note's pitch in Hz, or 0 to play the layer's own pitch.
void RenderLayer(const Layer& layer, double startSeconds, double held, double note, double gain, Noise& noise,
                 std::vector<float>& out) {
  const auto start = static_cast<int64_t>(std::llround(startSeconds * kFs));
  const double total = held + layer.release;
  const auto samples = static_cast<int64_t>(std::ceil(total * kFs));
  // Without a glide time of its own, the pitch moves over the whole note, release included.
  const double glide = layer.glide > 0.0 ? layer.glide : total;
  Filter low, high;
  double phase = 0.0, modulatorPhase = 0.0, crackle = 0.0;
  for (int64_t i = 0; i < samples; ++i) {
    const int64_t at = start + i;
    if (at < 0) continue;
    // A note that outlasts the buffer is cut here; RenderMusic allocates four extra seconds to
    // leave room for ringing notes.
    if (at >= static_cast<int64_t>(out.size())) break;
    const double t = static_cast<double>(i) / kFs;
    const double progress = t / total;

    double frequency = note > 0.0 ? note * Glide(layer.ratioStart, layer.ratioEnd, t / glide)
                                  : Glide(layer.pitchStart, layer.pitchEnd, t / glide);
    if (layer.vibratoCents > 0.0)
      frequency *= std::pow(2.0, layer.vibratoCents / 1200.0 * std::sin(kTwoPi * layer.vibratoRate * t));
    // Vibrato, ratios and high notes can push the frequency past half the sample rate; the cap
    // stops at 0.49 * 24000 = 11760 Hz.
    const double increment = std::min(frequency / kFs, 0.49);

    double x = 0.0;
    switch (layer.wave) {
      case Wave::Sine: {
        const double depth =
            layer.fmRatio > 0.0 ? layer.fmDepthStart + (layer.fmDepthEnd - layer.fmDepthStart) * progress : 0.0;
        x = std::sin(kTwoPi * phase + depth * std::sin(kTwoPi * modulatorPhase));
        break;
      }
      case Wave::Triangle: x = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
      case Wave::Saw: x = 2.0 * phase - 1.0 - PolyBlep(phase, increment); break;
      case Wave::Square: {
        x = phase < 0.5 ? 1.0 : -1.0;
        // A square jumps twice per cycle: up at phase 0 and down at 0.5. The second correction is
        // therefore shifted by half a cycle and has the opposite sign.
        x += PolyBlep(phase, increment);
        x -= PolyBlep(std::fmod(phase + 0.5, 1.0), increment);
        break;
      }
      case Wave::Noise: x = noise.Next(); break;
      case Wave::Crackle: {
        // Density becomes a chance per sample: 400 / 24000 is one in 60. Both random values are
        // drawn even when no grain starts, so density does not alter how much of the noise
        // sequence is used.
        const double chance = layer.density / kFs;
        const double roll = 0.5 * (noise.Next() + 1.0);
        const double kick = noise.Next();
        if (roll < chance) crackle += kick;
        crackle *= 0.55;  // each grain rings for a few samples
        x = crackle * 2.5;
        break;
      }
    }
    // Phase is accumulated rather than computed from time, so a changing frequency bends the wave
    // without a jump.
    phase += increment;
    phase -= std::floor(phase);
    modulatorPhase += increment * layer.fmRatio;
    modulatorPhase -= std::floor(modulatorPhase);

    if (layer.lowpassStart > 0.0) x = low.Low(x, Glide(layer.lowpassStart, layer.lowpassEnd, progress), layer.resonance);
    if (layer.highpassStart > 0.0)
      x = high.High(x, Glide(layer.highpassStart, layer.highpassEnd, progress), layer.resonance);
    // The factor starts at 1 and swings down to 1 - depth, so tremolo only lowers the level.
    if (layer.tremoloDepth > 0.0) x *= 1.0 - layer.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * layer.tremoloRate * t));
    // Dividing by tanh(drive) maps an input of 1 back to 1. Drive comes before envelope and gain,
    // so its distortion does not depend on how loud the note is.
    if (layer.drive > 0.0) x = std::tanh(layer.drive * x) / std::tanh(layer.drive);
    out[static_cast<size_t>(at)] += static_cast<float>(x * Envelope(layer, t, held) * layer.gain * gain);
  }
}

std::vector<float> RenderSound(const Recipe& recipe, Noise& noise) {
  // A loop is made a little longer, and the extra is cross-faded into its start.
  const double crossfade = recipe.loop ? std::min(0.1, recipe.seconds / 4.0) : 0.0;
  std::vector<float> out(static_cast<size_t>(std::llround((recipe.seconds + crossfade) * kFs)), 0.f);
  for (const Layer& layer : recipe.layers) {
    // A layer without a length is held so that its release ends with the buffer; if from and
    // release already fill it, the hold is zero.
    const double held = layer.seconds > 0.0 ? layer.seconds
                                            : std::max(0.0, recipe.seconds + crossfade - layer.from - layer.release);
    RenderLayer(layer, layer.from, held, 0.0, 1.0, noise, out);
  }
  if (crossfade > 0.0) {
    // For a 2 second loop the crossfade is 0.1 seconds: 50400 samples are rendered, 48000 kept and
    // 2400 overlapped. At i = 0 the extra part has full weight, so the first sample is the one
    // that naturally follows the last.
    const size_t length = static_cast<size_t>(std::llround(recipe.seconds * kFs));
    const size_t overlap = out.size() - length;
    for (size_t i = 0; i < overlap; ++i) {
      const float in = static_cast<float>(i) / static_cast<float>(overlap);
      out[i] = out[i] * in + out[length + i] * (1.f - in);
    }
    out.resize(length);
  } else {
    // The fade covers the last 72 samples, counted backwards, and the final sample is multiplied
    // by 0.
    const auto fade = static_cast<size_t>(kEndFadeSeconds * kFs);
    for (size_t i = 0; i < fade && i < out.size(); ++i)
      out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  return out;
}

struct Note {
  double beat = 0.0;
  double beats = 0.0;
  std::vector<double> pitches = {};  // Hz; empty: the instrument's own pitch
};

std::vector<Note> NotesOf(const Track& track, double totalBeats) {
  std::vector<Note> notes;
  if (track.tokens.empty()) return notes;
  bool holding = false;
  size_t k = 0;
  // The pattern repeats until the beats run out: 4 tokens of half a beat fill 16 beats in 8
  // rounds. The small margin keeps rounding in the running sum from adding a step at the end.
  for (double beat = 0.0; beat < totalBeats - 1e-9; beat += track.step, ++k) {
    const std::string& token = track.tokens[k % track.tokens.size()];
    if (token == "-") {
      // A hold lengthens the latest note, so "C3 - -" at half a beat lasts 1.5 beats. After a rest
      // or at the very start there is nothing to hold, and it is silent.
      if (holding) notes.back().beats += track.step;
      continue;
    }
    holding = false;
    if (token == ".") continue;
    Note note{beat, track.step, {}};
    if (token != "x") {
      size_t from = 0;
      while (from <= token.size()) {
        const size_t plus = std::min(token.find('+', from), token.size());
        if (auto pitch = NoteFrequency(token.substr(from, plus - from))) note.pitches.push_back(*pitch);
        // After the last part this goes one past the token's size, which ends the loop.
        from = plus + 1;
      }
    }
    notes.push_back(std::move(note));
    holding = true;
  }
  return notes;
}

std::vector<float> RenderMusic(const Recipe& recipe, Noise& noise) {
  const double secondsPerBeat = 60.0 / recipe.tempo;
  const double totalBeats = static_cast<double>(recipe.bars * recipe.beatsPerBar);
  const auto length = static_cast<size_t>(std::llround(recipe.seconds * kFs));
  std::vector<float> out(length + static_cast<size_t>(kMusicTailSeconds * kFs), 0.f);
  for (const Track& track : recipe.tracks) {
    const std::vector<Layer>& layers = recipe.instruments.at(track.instrument);
    for (const Note& note : NotesOf(track, totalBeats)) {
      const double at = note.beat * secondsPerBeat;
      const double held = note.beats * secondsPerBeat;
      for (const Layer& layer : layers) {
        const double layerHeld = layer.seconds > 0.0 ? layer.seconds : held;
        // A pitch of 0 tells RenderLayer to use the layer's own pitch. Chord notes are added at
        // full level each, since Render scales the whole mix later.
        if (note.pitches.empty()) RenderLayer(layer, at + layer.from, layerHeld, 0.0, track.volume, noise, out);
        for (double pitch : note.pitches)
          RenderLayer(layer, at + layer.from, layerHeld, pitch, track.volume, noise, out);
      }
    }
  }
  // Whatever rings past the end is laid over the start: the loop joins without a seam.
  for (size_t i = length; i < out.size(); ++i) out[i % length] += out[i];
  out.resize(length);
  return out;
}

}  // namespace

std::vector<float> Render(const Recipe& recipe) {
  Noise noise(recipe.seed);
  std::vector<float> samples = recipe.music ? RenderMusic(recipe, noise) : RenderSound(recipe, noise);
  float peak = 0.f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  // A silent result is left as it is, avoiding a division by zero. Because of this scaling, layer
  // gains and track volumes matter only relative to one another; the recipe's volume is not
  // applied here but goes into the manifest.
  if (peak > 0.f)
    for (float& s : samples) s *= kPeak / peak;
  return samples;
}

}  // namespace burrow::soundgen
