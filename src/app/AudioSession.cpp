/*
 * Connects one mixer to whichever side pulls samples from it: the sound device's callback in a
 * live run, or the recorder's Advance when the run goes to a file. AudioSession::Load makes the
 * session, and Attach registers a backend on its mixer with the audio services. The session holds
 * a single backend id, so attaching for one side replaces an earlier attachment. SpeakerOutput and
 * AudioRecorder keep plain pointers to the session, which must therefore outlive their use of it.
 */
#include "app/AudioSession.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "engine/audio/Audio.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Log.h"

namespace burrow::app {
namespace {

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// SDL's audio thread asks for the next block here.
void RenderForDevice(void* mixer, float* out, int frames) {
  static_cast<engine::Mixer*>(mixer)->Render(out, frames, SteadyNanos());
}

}  // namespace

std::unique_ptr<AudioSession> AudioSession::Load(const std::filesystem::path& assets, engine::ProblemList& problems) {
  std::error_code ec;
  // With an error_code the check does not throw: a path that cannot be examined counts as a
  // missing bank.
  if (!std::filesystem::exists(assets / engine::SoundBank::kManifest, ec)) {
    engine::Log::Warning("No sound bank in " + (assets / "audio").string() + "; the game plays without sound");
    return nullptr;
  }
  std::optional<engine::SoundBank> bank = engine::SoundBank::Load(assets, problems);
  if (!bank) return nullptr;
  auto shared = std::make_shared<const engine::SoundBank>(std::move(*bank));
  return std::unique_ptr<AudioSession>(new AudioSession(std::make_shared<engine::Mixer>(std::move(shared))));
}

AudioSession::~AudioSession() { Detach(); }

void AudioSession::Attach(bool timeRequests) {
  // Without this, a second Attach would overwrite the id and the earlier backend could no longer
  // be removed.
  Detach();
  backendId_ = engine::Audio::AddBackend(std::make_shared<engine::MixerAudioBackend>(mixer_, timeRequests));
}

void AudioSession::Detach() {
  // Zero means not attached, so the repeated Detach from an owner and then from the session's
  // destructor does nothing.
  if (backendId_ != 0) engine::Audio::RemoveBackend(backendId_);
  backendId_ = 0;
}

SpeakerOutput::SpeakerOutput(AudioSession* session) {
  if (!session) return;
  std::string error;
  if (!device_.Open(platform::AudioDeviceOptions{}, &RenderForDevice, &session->Mixer(), &error)) {
    engine::Log::Warning("No sound: " + error + "; the game plays on silently");
    return;
  }
  // Set only once the device is open; a null session_ is how the destructor and LatencyReport know
  // there is no sound.
  session_ = session;
  session_->Attach(true);
  engine::Log::Info("Sound through the '" + device_.DriverName() + "' audio driver");
}

SpeakerOutput::~SpeakerOutput() {
  // Detached first, so nothing is queued for a mixer that is no longer rendered.
  if (session_) session_->Detach();
  device_.Close();
}

std::string SpeakerOutput::LatencyReport() const {
  if (!session_) return "audio: no sound device\n";
  const engine::Mixer::Latency latency = session_->Mixer().MeasuredLatency();
  const double buffer = device_.OutputLatencySeconds() * 1000.0;
  char line[256];
  std::snprintf(line, sizeof line,
                "audio: %s driver, %llu sounds, request to speaker mean %.1f ms, worst %.1f ms (mixer wait mean "
                "%.1f ms, worst %.1f ms, plus one %.1f ms device buffer)\n",
                device_.DriverName().c_str(), static_cast<unsigned long long>(latency.sounds),
                latency.meanMs + buffer, latency.maxMs + buffer, latency.meanMs, latency.maxMs, buffer);
  return line;
}

bool AudioRecorder::Open(AudioSession& session, const std::filesystem::path& path, std::string* error) {
  session_ = &session;
  elapsed_ = 0.0;
  rendered_ = 0;
  if (!writer_.Open(path, engine::Mixer::kSampleRate, error)) return false;
  session.Attach(false);
  return true;
}

void AudioRecorder::Advance(double seconds) {
  if (!session_ || !writer_.IsOpen()) return;
  elapsed_ += seconds;
  // From the total time, not summed frame lengths, so rounding never drifts.
  const auto target = static_cast<uint64_t>(std::llround(elapsed_ * engine::Mixer::kSampleRate));
  while (rendered_ < target) {
    // The cap bounds the buffer on long steps: 0.1 s is 4800 samples, rendered as 4096 and then
    // 704.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(target - rendered_, 4096));
    if (block_.size() < count) block_.resize(count);
    session_->Mixer().Render(block_.data(), static_cast<int>(count));
    writer_.Write(std::span<const float>(block_.data(), count));
    rendered_ += count;
  }
}

bool AudioRecorder::Close(std::string* error) {
  if (session_) session_->Detach();
  session_ = nullptr;
  return writer_.Close(error);
}

}  // namespace burrow::app
