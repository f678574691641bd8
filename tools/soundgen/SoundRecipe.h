#pragma once
// A sound or music recipe as written in tools/soundgen/recipes: synthesis layers for a sound, instruments and
// note patterns for a music loop.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace burrow::soundgen {

enum class Wave { Sine, Triangle, Square, Saw, Noise, Crackle };

// One voice of synthesis: an oscillator through an envelope, a filter and a drive.
struct Layer {
  Wave wave = Wave::Sine;
  double from = 0.0;        // seconds into the sound (one-shots) or added to the note's start (music)
  double seconds = 0.0;     // how long the note is held before its release; 0: the sound's length
  double pitchStart = 440.0;  // Hz
  double pitchEnd = 440.0;    // glides exponentially from start to end over `glide` seconds
  double glide = 0.0;         // 0: over the whole note
  double ratioStart = 1.0;    // music notes: the played pitch is the note's times this ratio
  double ratioEnd = 1.0;
  double attack = 0.002;
  double decay = 0.2;         // from full level down to `sustain`
  double sustain = 0.0;
  double release = 0.02;      // after the note is let go
  double gain = 1.0;
  double lowpassStart = 0.0, lowpassEnd = 0.0;    // Hz; 0: no filter
  double highpassStart = 0.0, highpassEnd = 0.0;  // Hz; 0: no filter
  double resonance = 0.7;     // filter Q
  double fmRatio = 0.0;       // sine modulator at this multiple of the pitch; 0: none
  double fmDepthStart = 0.0, fmDepthEnd = 0.0;
  double vibratoRate = 0.0, vibratoCents = 0.0;
  double tremoloRate = 0.0, tremoloDepth = 0.0;
  double drive = 0.0;         // soft clipping; 0: clean
  double density = 400.0;     // crackle: impulses per second
};

struct Track {
  std::string instrument = {};  // a note name plays the instrument at that pitch; "x" at its layers' own pitch
  double step = 0.5;                  // beats per pattern token
  std::vector<std::string> tokens = {};  // "C3", "C3+E3", "x" (the instrument's own pitch), "." rest, "-" hold
  double volume = 1.0;
};

struct Recipe {
  std::string name = {};
  bool music = false;
  bool loop = false;   // a sound made to repeat seamlessly (music always does)
  double seconds = 0.0;  // a sound's length; music: set by tempo and bars
  double volume = 1.0;   // mix level in the game
  int voices = 1;
  unsigned seed = 1;
  std::vector<Layer> layers = {};               // sounds
  double tempo = 120.0;                         // music: beats per minute
  int bars = 4;
  int beatsPerBar = 4;
  std::map<std::string, std::vector<Layer>> instruments = {};
  std::vector<Track> tracks = {};
};

// Every problem goes to `errors` ("file: where: what"); nullopt when there was any.
std::optional<Recipe> ParseRecipe(const std::string& text, const std::string& file, std::vector<std::string>& errors);

// "C4" -> 261.63 Hz; sharps (#) and flats (b); nullopt for anything else.
std::optional<double> NoteFrequency(const std::string& note);

}  // namespace burrow::soundgen
