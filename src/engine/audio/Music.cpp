/*
 * Keeps the chosen track, duck level and music switch in the shared audio state and passes changes
 * on to the backends. A call that matches the state already held returns early, so repeating a
 * request every frame sends nothing.
 */
#include "engine/audio/Music.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioState.h"

namespace burrow::engine {
namespace {

using audio_detail::State;

// NaN and both infinities become 0, as does -2; 1.5 stays 1.5.
float SafeSeconds(float seconds) { return std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f; }

}  // namespace

void Music::Play(std::string_view track, float fadeSeconds) {
  if (track.empty()) {
    Stop(fadeSeconds);
    return;
  }
  if (State().music == track) return;
  State().music = track;
  // Only the state is reset. No OnMusicDuck is sent, so a backend has to lift its duck itself on
  // OnMusic.
  State().duck = 1.f;
  fadeSeconds = SafeSeconds(fadeSeconds);
  Audio::ForEachBackend([&](AudioBackend& backend) { backend.OnMusic(track, fadeSeconds); });
}

void Music::Stop(float fadeSeconds) {
  if (State().music.empty()) return;
  State().music.clear();
  fadeSeconds = SafeSeconds(fadeSeconds);
  Audio::ForEachBackend([&](AudioBackend& backend) { backend.OnMusic({}, fadeSeconds); });
}

void Music::Duck(float level, float seconds) {
  // NaN is caught first because clamp would let it through, and as NaN equals nothing, the check
  // below would then never match.
  level = std::isnan(level) ? 1.f : std::clamp(level, 0.f, 1.f);
  if (State().duck == level) return;
  State().duck = level;
  seconds = SafeSeconds(seconds);
  Audio::ForEachBackend([&](AudioBackend& backend) { backend.OnMusicDuck(level, seconds); });
}

void Music::SetMusicActive(bool active) {
  if (State().musicActive == active) return;
  State().musicActive = active;
  audio_detail::SendSwitches();
}

bool Music::MusicActive() { return State().musicActive; }

const std::string& Music::Current() { return State().music; }

float Music::DuckLevel() { return State().duck; }

}  // namespace burrow::engine
