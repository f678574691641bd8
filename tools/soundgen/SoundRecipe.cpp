/*
 * Turns the JSON text of a recipe into a checked Recipe that the synthesiser can play. ParseRecipe
 * drives a Reader, which fetches values one by one, records each problem in the caller's error
 * list and carries on with a fallback, so one run shows many mistakes. Sounds take the path
 * through "layers"; music reads its instruments first, because each track is then checked against
 * them. A Recipe is handed back only if the list did not grow. The ranges enforced here also
 * protect the synthesis code, which divides by several of these values without testing them again.
 */
#include "SoundRecipe.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace burrow::soundgen {
namespace {

using nlohmann::json;

// Holds the error list by reference, so the caller's vector must outlive it. Its own checks report
// through Error rather than by throwing.
class Reader {
 public:
  Reader(std::string file, std::vector<std::string>& errors) : file_(std::move(file)), errors_(errors) {}

  void Error(const std::string& where, const std::string& what) {
    // With "layers[0]" as the place this gives "file: layers[0]: what"; an empty place, used for
    // top-level fields, drops the middle part.
    errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  double Number(const json& object, const char* key, double fallback, const std::string& where, double min,
                double max) {
    // The fallback is not range-checked, so a default may lie outside min and max. ParseRecipe
    // relies on this for "seconds", whose default of 0 is below its minimum of 0.01.
    if (!object.contains(key)) return fallback;
    const json& value = object[key];
    // Both bounds are inclusive. The type test must come first, because get<double> throws on a
    // string or an object.
    if (!value.is_number() || value.get<double>() < min || value.get<double>() > max) {
      std::ostringstream range;
      range << "'" << key << "' must be a number from " << min << " to " << max;
      Error(where, range.str());
      return fallback;
    }
    return value.get<double>();
  }

  // A number, or [start, end] for a value that moves over the note.
  void Pair(const json& object, const char* key, double& start, double& end, const std::string& where, double min,
            double max) {
    // An absent key leaves both values untouched, so the defaults from the Layer struct survive.
    if (!object.contains(key)) return;
    const json& value = object[key];
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
      start = value[0].get<double>();
      end = value[1].get<double>();
    } else if (value.is_number()) {
      start = end = value.get<double>();
    } else {
      Error(where, std::string("'") + key + "' must be a number or [start, end]");
      return;
    }
    // Values out of range have already been stored by now. That does no harm, because the recorded
    // error makes ParseRecipe discard the whole recipe.
    if (start < min || start > max || end < min || end > max) {
      std::ostringstream range;
      range << "'" << key << "' must lie from " << min << " to " << max;
      Error(where, range.str());
    }
  }

  Layer ReadLayer(const json& object, const std::string& where) {
    // Every key read below must also be listed here, or using it is reported as unknown. The list
    // catches misspelt fields, which would otherwise leave a default in place without a word.
    static const char* kKnown[] = {"wave",   "from",    "seconds",  "pitch",    "glide",     "ratio",     "attack",
                                   "decay",  "sustain", "release",  "gain",     "lowpass",   "highpass",
                                   "resonance", "fm",   "fmDepth",  "vibrato",  "tremolo",   "drive",
                                   "density"};
    Layer layer;
    if (!object.is_object()) {
      Error(where, "a layer is an object");
      return layer;
    }
    for (const auto& [key, value] : object.items()) {
      bool known = false;
      for (const char* k : kKnown) known = known || key == k;
      if (!known) Error(where, "unknown field '" + key + "'");
    }
    // A "wave" that is present but not a string makes value() throw; soundgen's main turns that
    // exception into an ordinary recipe error.
    const std::string wave = object.value("wave", "sine");
    if (wave == "sine") layer.wave = Wave::Sine;
    else if (wave == "triangle") layer.wave = Wave::Triangle;
    else if (wave == "square") layer.wave = Wave::Square;
    else if (wave == "saw") layer.wave = Wave::Saw;
    else if (wave == "noise") layer.wave = Wave::Noise;
    else if (wave == "crackle") layer.wave = Wave::Crackle;
    else Error(where, "'wave' must be sine, triangle, square, saw, noise or crackle, not '" + wave + "'");
    layer.from = Number(object, "from", 0.0, where, 0.0, 60.0);
    layer.seconds = Number(object, "seconds", 0.0, where, 0.0, 60.0);
    // The lower bound is above zero because the glide between the two pitches computes end /
    // start. The same holds for the ratio and for both filter cutoffs, where 0 remains only as the
    // default that means no filter.
    Pair(object, "pitch", layer.pitchStart, layer.pitchEnd, where, 10.0, 11000.0);
    layer.glide = Number(object, "glide", 0.0, where, 0.0, 60.0);
    Pair(object, "ratio", layer.ratioStart, layer.ratioEnd, where, 0.0625, 16.0);
    layer.attack = Number(object, "attack", layer.attack, where, 0.0, 10.0);
    // Decay and release cannot be zero because the envelope divides by them. Attack can: the
    // envelope then skips its attack branch.
    layer.decay = Number(object, "decay", layer.decay, where, 0.001, 30.0);
    layer.sustain = Number(object, "sustain", layer.sustain, where, 0.0, 1.0);
    layer.release = Number(object, "release", layer.release, where, 0.001, 10.0);
    layer.gain = Number(object, "gain", layer.gain, where, 0.0, 4.0);
    Pair(object, "lowpass", layer.lowpassStart, layer.lowpassEnd, where, 20.0, 11000.0);
    Pair(object, "highpass", layer.highpassStart, layer.highpassEnd, where, 20.0, 11000.0);
    layer.resonance = Number(object, "resonance", layer.resonance, where, 0.3, 20.0);
    layer.fmRatio = Number(object, "fm", 0.0, where, 0.0, 16.0);
    Pair(object, "fmDepth", layer.fmDepthStart, layer.fmDepthEnd, where, 0.0, 20.0);
    // Here the pair is not a start and an end but a rate and a depth, sharing one range. A single
    // number sets both: 5 means a rate of 5 and a depth of 5 cents.
    Pair(object, "vibrato", layer.vibratoRate, layer.vibratoCents, where, 0.0, 1200.0);
    Pair(object, "tremolo", layer.tremoloRate, layer.tremoloDepth, where, 0.0, 100.0);
    // The range of 0 to 100 given to Pair suits the rate, so the depth needs its own limit. Above
    // 1 the tremolo factor, which falls as low as 1 - depth, would turn negative and flip the
    // signal.
    if (layer.tremoloDepth > 1.0) Error(where, "the tremolo depth (second value) must be at most 1");
    layer.drive = Number(object, "drive", 0.0, where, 0.0, 20.0);
    layer.density = Number(object, "density", layer.density, where, 1.0, 20000.0);
    return layer;
  }

  std::vector<Layer> ReadLayers(const json& list, const std::string& where) {
    std::vector<Layer> layers;
    // ParseRecipe passes a null value when "layers" is absent, so a missing list is reported here
    // just like an empty one.
    if (!list.is_array() || list.empty()) {
      Error(where, "needs a non-empty array of layers");
      return layers;
    }
    for (size_t i = 0; i < list.size(); ++i) layers.push_back(ReadLayer(list[i], where + "[" + std::to_string(i) + "]"));
    return layers;
  }

 private:
  std::string file_;
  std::vector<std::string>& errors_;
};

// Notes may be one string or an array of strings joined in order: ["C3 .", "E3"] gives C3, . and
// E3. Array elements of another type are skipped, and any other kind of value gives an empty list,
// which the caller reports as missing notes.
std::vector<std::string> Tokens(const json& notes) {
  std::vector<std::string> tokens;
  auto split = [&](const std::string& text) {
    std::istringstream words(text);
    for (std::string word; words >> word;) tokens.push_back(word);
  };
  if (notes.is_string()) split(notes.get<std::string>());
  if (notes.is_array())
    for (const json& line : notes)
      if (line.is_string()) split(line.get<std::string>());
  return tokens;
}

}  // namespace

std::optional<double> NoteFrequency(const std::string& note) {
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return std::nullopt;
  // The result is counted in semitones from A4, which is MIDI note 69 at 440 Hz. "Bb3" starts at
  // 11, drops to 10, becomes 12 * 4 + 10 = 58 and so about 233.08 Hz. "Cb4" gives -1 and lands on
  // 59, the same as B3.
  int semitone = kSemitones[note[0] - 'A'];
  size_t at = 1;
  if (note[at] == '#') {
    ++semitone;
    ++at;
  } else if (note[at] == 'b') {
    --semitone;
    ++at;
  }
  // Exactly one character, the octave digit, must be left after the letter and the optional
  // accidental. This rejects "C#", which has no octave, and "C10", which has two digits.
  if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') return std::nullopt;
  const int octave = note[at] - '0';
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<Recipe> ParseRecipe(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
  // The caller's list may already hold errors, so success is judged by growth rather than by
  // emptiness.
  const size_t before = errors.size();
  Reader reader(file, errors);
  // With exceptions switched off, malformed text yields a discarded value, tested on the next
  // line.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    reader.Error("", "is not a JSON object");
    return std::nullopt;
  }
  Recipe recipe;
  if (!root.contains("name") || !root["name"].is_string() || root["name"].get<std::string>().empty()) {
    reader.Error("", "needs a \"name\"");
    return std::nullopt;
  }
  recipe.name = root["name"].get<std::string>();
  recipe.music = root.value("music", false);
  recipe.loop = root.value("loop", false) || recipe.music;
  recipe.volume = reader.Number(root, "volume", 1.0, "", 0.0, 4.0);
  // The cast drops any fraction, so 2.9 voices become 2. Bars and beats per bar are cut the same
  // way.
  recipe.voices = static_cast<int>(reader.Number(root, "voices", 1.0, "", 1.0, 16.0));
  // The upper limit is the largest 32-bit unsigned value, which keeps the cast in range.
  recipe.seed = static_cast<unsigned>(reader.Number(root, "seed", 1.0, "", 0.0, 4294967295.0));

  if (!recipe.music) {
    recipe.seconds = reader.Number(root, "seconds", 0.0, "", 0.01, 30.0);
    // Number accepts a missing key quietly, so the absence of a length has to be tested
    // separately.
    if (!root.contains("seconds")) reader.Error("", "a sound needs its length in \"seconds\"");
    recipe.layers = reader.ReadLayers(root.contains("layers") ? root["layers"] : json(), "layers");
  } else {
    recipe.tempo = reader.Number(root, "tempo", 120.0, "", 30.0, 300.0);
    recipe.bars = static_cast<int>(reader.Number(root, "bars", 4.0, "", 1.0, 64.0));
    recipe.beatsPerBar = static_cast<int>(reader.Number(root, "beatsPerBar", 4.0, "", 1.0, 16.0));
    // Minutes per beat times beats, in seconds: at tempo 120, 4 bars of 4 beats last 0.5 * 16 = 8
    // seconds.
    recipe.seconds = 60.0 / recipe.tempo * recipe.bars * recipe.beatsPerBar;
    if (!root.contains("instruments") || !root["instruments"].is_object())
      reader.Error("", "music needs \"instruments\", each a name with its layers");
    else
      for (const auto& [name, layers] : root["instruments"].items())
        recipe.instruments[name] = reader.ReadLayers(layers, "instruments." + name);
    if (!root.contains("tracks") || !root["tracks"].is_array() || root["tracks"].empty()) {
      reader.Error("", "music needs \"tracks\"");
    } else {
      for (size_t i = 0; i < root["tracks"].size(); ++i) {
        const json& entry = root["tracks"][i];
        const std::string where = "tracks[" + std::to_string(i) + "]";
        Track track;
        track.instrument = entry.value("instrument", "");
        // Rendering looks the instrument up with at(), which throws on an unknown name, so the
        // name is verified here.
        if (!recipe.instruments.contains(track.instrument))
          reader.Error(where, "instrument '" + track.instrument + "' is not among the instruments");
        track.step = reader.Number(entry, "step", 0.5, where, 0.0625, 16.0);
        track.volume = reader.Number(entry, "volume", 1.0, where, 0.0, 4.0);
        track.tokens = Tokens(entry.contains("notes") ? entry["notes"] : json());
        if (track.tokens.empty()) reader.Error(where, "needs \"notes\"");
        // The synthesiser skips a note name it cannot read, so this is where a typing error
        // becomes visible. A chord such as "C3+E3" is split at the plus signs and its notes are
        // tested one at a time.
        for (const std::string& token : track.tokens) {
          if (token == "." || token == "-" || token == "x") continue;
          std::istringstream chord(token);
          for (std::string note; std::getline(chord, note, '+');)
            if (!NoteFrequency(note)) reader.Error(where, "'" + token + "' is not a note such as C3, F#2 or Bb4");
        }
        recipe.tracks.push_back(std::move(track));
      }
    }
  }
  if (errors.size() != before) return std::nullopt;
  return recipe;
}

}  // namespace burrow::soundgen
