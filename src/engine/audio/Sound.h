#pragma once
// The sound service: named one-shot sounds and loops, with volume and pitch, under the player's Sound switch.
#include <string_view>

namespace burrow::engine {

// Main thread only. Requests never fail: an unknown name, the switch off, the game paused or no back end
// attached all play nothing. Nothing here allocates.
class Sound {
 public:
  // `volume` is linear (1 = as the sound was made), `pitch` scales playback speed (2 = an octave up).
  static void Play(std::string_view sound, float volume = 1.f, float pitch = 1.f);

  // A loop that plays until StopLoop; 0 when nothing started (switch off, paused). Prefer SoundLoop.
  static int StartLoop(std::string_view sound, float volume = 1.f, float pitch = 1.f);
  static void StopLoop(int loop);

  // Off silences every sound at once (loops included) and drops later requests until it is on again.
  static void SetSoundActive(bool active);
  static bool SoundActive();
};

// A looping sound owned by whoever plays it: stopped by Stop, by playing it again, or when the owner goes.
class SoundLoop {
 public:
  SoundLoop() = default;
  ~SoundLoop() { Stop(); }
  SoundLoop(const SoundLoop&) = delete;
  SoundLoop& operator=(const SoundLoop&) = delete;

  void Play(std::string_view sound, float volume = 1.f, float pitch = 1.f);
  void Stop();
  bool IsPlaying() const { return loop_ != 0; }

 private:
  int loop_ = 0;
};

}  // namespace burrow::engine
