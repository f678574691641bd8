#pragma once
// An audio back end that keeps every request it is given, with the frame it came in, for tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace burrow::engine {

struct AudioRequest {
  enum class Kind { Sound, LoopStart, LoopStop, Music, MusicDuck, Switches, Paused };
  Kind kind = Kind::Sound;
  std::string name = {};  // sound or track; empty for a music fade-out
  float volume = 0.f;     // the duck level for MusicDuck
  float pitch = 0.f;
  float seconds = 0.f;    // fade or duck time
  int loop = 0;
  bool on = false;        // Switches: sound on; Paused: paused
  bool musicOn = false;   // Switches
  uint64_t frame = 0;     // the current world's frame count when it came in; 0 without a world
};

class RecordingAudioBackend final : public AudioBackend {
 public:
  void OnSound(std::string_view sound, float volume, float pitch) override;
  void OnLoopStart(int loop, std::string_view sound, float volume, float pitch) override;
  void OnLoopStop(int loop) override;
  void OnMusic(std::string_view music, float fadeSeconds) override;
  void OnMusicDuck(float level, float seconds) override;
  void OnSwitches(bool soundOn, bool musicOn) override;
  void OnPaused(bool paused) override;

  const std::vector<AudioRequest>& Requests() const { return requests_; }
  // The one-shot sounds (and loop starts) by name, in order.
  std::vector<std::string> SoundNames() const;
  // Requests of one kind (and name, when given).
  std::vector<AudioRequest> Of(AudioRequest::Kind kind, std::string_view name = {}) const;
  void Clear() { requests_.clear(); }

 private:
  void Add(AudioRequest request);
  std::vector<AudioRequest> requests_ = {};
};

}  // namespace burrow::engine
