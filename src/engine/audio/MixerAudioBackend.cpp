/*
 * Turns audio requests into MixerCommand values and queues them on a shared Mixer. Requests that
 * name a sound pass through ClipOf first, which swaps the name for an index in the mixer's bank,
 * so commands carry numbers and no strings. They end in Push, which can stamp the time and watches
 * the mixer's count of dropped commands.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"

namespace burrow::engine {

MixerAudioBackend::MixerAudioBackend(std::shared_ptr<Mixer> mixer, bool timeRequests)
    : mixer_(std::move(mixer)), timeRequests_(timeRequests) {}

void MixerAudioBackend::OnSound(std::string_view sound, float volume, float pitch) {
  const int clip = ClipOf(sound);
  if (clip < 0) return;
  Push({.kind = MixerCommand::Kind::Sound, .clip = clip, .volume = volume, .pitch = pitch});
}

void MixerAudioBackend::OnLoopStart(int loop, std::string_view sound, float volume, float pitch) {
  const int clip = ClipOf(sound);
  if (clip < 0) return;
  Push({.kind = MixerCommand::Kind::LoopStart, .clip = clip, .loop = loop, .volume = volume, .pitch = pitch});
}

void MixerAudioBackend::OnLoopStop(int loop) { Push({.kind = MixerCommand::Kind::LoopStop, .loop = loop}); }

void MixerAudioBackend::OnMusic(std::string_view music, float fadeSeconds) {
  // An empty name goes out as clip -1, the request to end the music. An unknown name also gives -1
  // but returns below without a command, so a misspelt track does not stop the current one.
  const int clip = music.empty() ? -1 : ClipOf(music);
  if (!music.empty() && clip < 0) return;
  Push({.kind = MixerCommand::Kind::Music, .clip = clip, .seconds = fadeSeconds});
}

void MixerAudioBackend::OnMusicDuck(float level, float seconds) {
  Push({.kind = MixerCommand::Kind::MusicDuck, .volume = level, .seconds = seconds});
}

void MixerAudioBackend::OnSwitches(bool soundOn, bool musicOn) {
  Push({.kind = MixerCommand::Kind::Switches, .soundOn = soundOn, .musicOn = musicOn});
}

// The paused flag travels in soundOn: for a Pause command, true there means paused, not that sound
// is on.
void MixerAudioBackend::OnPaused(bool paused) { Push({.kind = MixerCommand::Kind::Pause, .soundOn = paused}); }

int MixerAudioBackend::ClipOf(std::string_view name) {
  const int clip = mixer_->Bank().Find(name);
  if (clip >= 0) return clip;
  // Reached only on a miss, so known names cost no string and no list search.
  if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end()) {
    unknown_.emplace_back(name);
    Log::Warning("No sound named '" + std::string(name) + "' in the sound bank; it plays nothing");
  }
  return -1;
}

void MixerAudioBackend::Push(MixerCommand command) {
  if (timeRequests_)
    command.askedAtNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  mixer_->Push(command);
  // The sound card stopped taking commands (or a burst outran it): say so once per run of drops.
  if (const uint64_t dropped = mixer_->DroppedCommands(); dropped > reportedDrops_) {
    if (reportedDrops_ == 0) Log::Warning("The mixer is not keeping up; some sounds were dropped");
    // This never goes back to zero, so the warning is logged once per backend: counts of 3 and
    // then 5 log only at 3.
    reportedDrops_ = dropped;
  }
}

}  // namespace burrow::engine
