/*
 * Checks sound and loop requests against the shared state, brings volume and pitch into range and
 * passes them to the backends. Starting is refused while sound is off or the game is paused, but
 * stopping is not, so a loop can be ended at any time.
 */
#include "engine/audio/Sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioState.h"

namespace burrow::engine {
namespace {

using audio_detail::State;

constexpr float kMaxVolume = 4.f;
constexpr float kMinPitch = 0.125f;
constexpr float kMaxPitch = 8.f;

// NaN becomes silence here and normal speed in SafePitch. A volume of 9 becomes 4, and a pitch of
// 0 becomes 0.125, so playback speed never reaches zero.
float SafeVolume(float volume) { return std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, kMaxVolume); }
float SafePitch(float pitch) { return std::isnan(pitch) ? 1.f : std::clamp(pitch, kMinPitch, kMaxPitch); }

bool Heard() { return State().soundActive && !State().paused; }

}  // namespace

void Sound::Play(std::string_view sound, float volume, float pitch) {
  if (!Heard() || sound.empty()) return;
  volume = SafeVolume(volume);
  pitch = SafePitch(pitch);
  Audio::ForEachBackend([&](AudioBackend& backend) { backend.OnSound(sound, volume, pitch); });
}

int Sound::StartLoop(std::string_view sound, float volume, float pitch) {
  if (!Heard() || sound.empty()) return 0;
  // One number is shared by all backends, so a single StopLoop reaches each of them. It is handed
  // out even when a backend does not know the sound.
  const int loop = State().nextLoop++;
  volume = SafeVolume(volume);
  pitch = SafePitch(pitch);
  Audio::ForEachBackend([&](AudioBackend& backend) { backend.OnLoopStart(loop, sound, volume, pitch); });
  return loop;
}

void Sound::StopLoop(int loop) {
  if (loop == 0) return;
  Audio::ForEachBackend([loop](AudioBackend& backend) { backend.OnLoopStop(loop); });
}

void Sound::SetSoundActive(bool active) {
  if (State().soundActive == active) return;
  State().soundActive = active;
  audio_detail::SendSwitches();
}

bool Sound::SoundActive() { return State().soundActive; }

void SoundLoop::Play(std::string_view sound, float volume, float pitch) {
  // The old loop ends even if the new one is refused; loop_ is then 0.
  Stop();
  loop_ = Sound::StartLoop(sound, volume, pitch);
}

void SoundLoop::Stop() {
  Sound::StopLoop(loop_);
  loop_ = 0;
}

}  // namespace burrow::engine
