#pragma once
// The state Sound, Music and Audio share inside the audio layer. Not for game code.
#include <string>

namespace burrow::engine::audio_detail {

struct SharedState {
  bool soundActive = true;
  bool musicActive = true;
  bool paused = false;
  std::string music = {};  // the track chosen last
  float duck = 1.f;
  int nextLoop = 1;
};

SharedState& State();

// Tells every back end the switches of the moment.
void SendSwitches();

}  // namespace burrow::engine::audio_detail
