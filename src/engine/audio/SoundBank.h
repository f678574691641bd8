#pragma once
// Every sound and music track of the game, decoded once at start-up from the assets' audio folder and read
// only afterwards (the mixer's thread reads the samples while the main thread looks names up).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ProblemList.h"

namespace burrow::engine {

struct SoundClip {
  std::string name = {};
  std::vector<float> samples = {};  // mono, -1..1
  int sampleRate = 0;
  float volume = 1.f;  // the mix level the sound is played at, times the caller's volume
  int maxVoices = 1;   // how many copies may sound at once; a further one replaces the oldest
  bool loop = false;   // made to repeat seamlessly (drill, music)
  bool music = false;  // played by the music service on the music bus
};

class SoundBank {
 public:
  static constexpr const char* kManifest = "audio/Sounds.json";

  // Reads `assets`/audio/Sounds.json and every file it lists. Every problem is added to `problems` at once,
  // naming the manifest, the entry and what is wrong; nullopt when there was any.
  static std::optional<SoundBank> Load(const std::filesystem::path& assets, ProblemList& problems);
  // A bank made in code, for tests. Clips are sorted by name.
  static SoundBank FromClips(std::vector<SoundClip> clips);

  // Index of the clip, or -1. Does not allocate.
  int Find(std::string_view name) const;
  const SoundClip& Clip(int index) const { return clips_[static_cast<size_t>(index)]; }
  int Count() const { return static_cast<int>(clips_.size()); }

 private:
  std::vector<SoundClip> clips_ = {};  // sorted by name
};

}  // namespace burrow::engine
