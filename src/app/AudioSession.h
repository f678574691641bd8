#pragma once
// The game's sound for one run: the sound bank and our mixer, heard through the sound card (SpeakerOutput) or
// recorded sample by sample with the simulated time (AudioRecorder).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/data/ProblemList.h"
#include "platform/AudioDevice.h"
#include "platform/WavFile.h"

namespace burrow::app {

class AudioSession {
 public:
  // Loads the bank from the assets' audio folder. Null when there is none (one warning says so: the game plays
  // without sound) or when it is broken (its problems are added to `problems`).
  static std::unique_ptr<AudioSession> Load(const std::filesystem::path& assets, engine::ProblemList& problems);
  ~AudioSession();
  AudioSession(const AudioSession&) = delete;
  AudioSession& operator=(const AudioSession&) = delete;

  engine::Mixer& Mixer() { return *mixer_; }
  // The mixer starts or stops hearing the sound and music services. With `timeRequests` each request is
  // stamped, for the latency figures of a live run.
  void Attach(bool timeRequests);
  void Detach();

 private:
  explicit AudioSession(std::shared_ptr<engine::Mixer> mixer) : mixer_(std::move(mixer)) {}
  std::shared_ptr<engine::Mixer> mixer_;
  int backendId_ = 0;
};

// The sound card for a windowed run. Build it after the window and let it go first: SDL shuts down with the
// window. Without a device (or without a session) the game plays on silently, saying so once.
class SpeakerOutput {
 public:
  explicit SpeakerOutput(AudioSession* session);
  ~SpeakerOutput();
  SpeakerOutput(const SpeakerOutput&) = delete;
  SpeakerOutput& operator=(const SpeakerOutput&) = delete;

  bool IsPlaying() const { return device_.IsOpen(); }
  // "audio: ..." lines for --benchmark: the driver and how long sounds took from the game's request to the
  // speaker (the wait for the mixer's next block plus one device buffer).
  std::string LatencyReport() const;

 private:
  AudioSession* session_ = nullptr;
  platform::AudioDevice device_;
};

// Writes what the mixer plays to a WAV file as the run's simulated time goes on: a frame of 1/60 s is 800
// samples, so sound and game line up to the sample however fast the frames are computed.
class AudioRecorder {
 public:
  [[nodiscard]] bool Open(AudioSession& session, const std::filesystem::path& path, std::string* error = nullptr);
  // Renders the samples of `seconds` more simulated time. Allocates only while its buffer grows to a frame.
  void Advance(double seconds);
  [[nodiscard]] bool Close(std::string* error = nullptr);

 private:
  AudioSession* session_ = nullptr;
  platform::WavWriter writer_;
  std::vector<float> block_ = {};
  double elapsed_ = 0.0;
  uint64_t rendered_ = 0;
};

}  // namespace burrow::app
