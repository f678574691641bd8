#pragma once
// What the sound and music services ask of an output: the interface every audio back end implements.
#include <string_view>

namespace burrow::engine {

// Called by Sound, Music and Audio only, on the main thread, with volumes and pitches already made safe
// (volume 0..4, pitch 1/8..8). A back end must not keep the name views past the call.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // One shot of a named sound. `pitch` scales playback speed (2 is an octave up).
  virtual void OnSound(std::string_view sound, float volume, float pitch) = 0;
  // A sound that repeats until OnLoopStop with the same `loop` id (ids are never reused in a process).
  virtual void OnLoopStart(int loop, std::string_view sound, float volume, float pitch) = 0;
  virtual void OnLoopStop(int loop) = 0;
  // Cross-fades to the named loop over `fadeSeconds`; an empty name fades the music out.
  virtual void OnMusic(std::string_view music, float fadeSeconds) = 0;
  // Brings the music to `level` (0..1 of its volume) over `seconds`.
  virtual void OnMusicDuck(float level, float seconds) = 0;
  // The player's switches: what is playing on a bus that goes off falls silent, a bus that comes on is heard.
  virtual void OnSwitches(bool soundOn, bool musicOn) = 0;
  // Paused: nothing is heard and nothing moves on until unpaused.
  virtual void OnPaused(bool paused) = 0;
};

}  // namespace burrow::engine
