#pragma once
// The audio back end that plays: turns the services' requests into commands for our mixer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace burrow::engine {

class MixerAudioBackend final : public AudioBackend {
 public:
  // With `timeRequests` every request carries the moment it was made, for the latency figures of a live run.
  MixerAudioBackend(std::shared_ptr<Mixer> mixer, bool timeRequests);

  void OnSound(std::string_view sound, float volume, float pitch) override;
  void OnLoopStart(int loop, std::string_view sound, float volume, float pitch) override;
  void OnLoopStop(int loop) override;
  void OnMusic(std::string_view music, float fadeSeconds) override;
  void OnMusicDuck(float level, float seconds) override;
  void OnSwitches(bool soundOn, bool musicOn) override;
  void OnPaused(bool paused) override;

 private:
  // The clip of a name, or -1 with one warning per unknown name.
  int ClipOf(std::string_view name);
  void Push(MixerCommand command);

  std::shared_ptr<Mixer> mixer_;
  bool timeRequests_ = false;
  std::vector<std::string> unknown_ = {};
  uint64_t reportedDrops_ = 0;
};

}  // namespace burrow::engine
