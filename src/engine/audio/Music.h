#pragma once
// The music service: one looping track at a time, cross-faded, duckable, under the player's Music switch.
#include <string>
#include <string_view>

namespace burrow::engine {

// Main thread only. Requests never fail. The chosen track and duck are kept while the switch is off, so
// turning music on brings back what the game is playing now.
class Music {
 public:
  static constexpr float kDefaultFadeSeconds = 1.f;

  // Cross-fades to `track`; the track already playing carries on. A new track also lifts any duck over
  // the same fade.
  static void Play(std::string_view track, float fadeSeconds = kDefaultFadeSeconds);
  static void Stop(float fadeSeconds = kDefaultFadeSeconds);
  // Lowers (or raises back) the music to `level` of its volume, 0..1, over `seconds`; holds until changed.
  static void Duck(float level, float seconds);

  static void SetMusicActive(bool active);
  static bool MusicActive();
  // The track chosen last, empty when none.
  static const std::string& Current();
  static float DuckLevel();
};

}  // namespace burrow::engine
