#pragma once
// Plays a replay back into a world: before each frame it gives the world what the recorded run's world was
// given before that frame, in the same order and through the same doors (the input system, the focused text
// field, the screen), sets the game clock to the recorded reading and hands back the recorded frame time.
#include <cstdint>

#include "app/ReplayFile.h"
#include "engine/core/World.h"

namespace burrow::app {

class ReplayPlayer {
 public:
  // `replay` must outlive the player.
  explicit ReplayPlayer(const Replay& replay) : replay_(&replay) {}

  bool Finished() const { return next_ >= replay_->frames.size(); }
  uint64_t FramesPlayed() const { return next_; }

  // For the next recorded frame: its events go to `world`, the game clock shows its recorded reading (until the
  // caller lets the clock go); returns its frame time. Not to be called once Finished().
  float StartNextFrame(engine::World& world);

 private:
  const Replay* replay_ = nullptr;
  uint64_t next_ = 0;
};

}  // namespace burrow::app
