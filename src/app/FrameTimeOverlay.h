#pragma once
// The F3 overlay of windowed runs: frames per second and a graph of the last frames' times over the game, each
// bar split into the game's own work, building and submitting the picture, and presenting it. Lines mark
// 120 and 60 frames per second.
#include <array>
#include <cstddef>

#include "engine/core/FrameProfile.h"
#include "platform/UiDrawList.h"

namespace burrow::app {

class FrameTimeOverlay {
 public:
  static constexpr size_t kHistory = 120;

  bool Visible() const { return visible_; }
  void Toggle() { visible_ = !visible_; }

  // After each frame: its phase times and the wall time since the previous frame began (with any wait for
  // the frame cap).
  void Record(const engine::FrameProfile::Frame& frame, double intervalSeconds);

  // The overlay for a window of that many pixels, rebuilt in place (steady frames allocate nothing).
  const platform::UiDrawList& Build(int width, int height);

  double FramesPerSecond() const;
  double MeanFrameMs() const;
  double WorstFrameMs() const;

 private:
  struct Sample {
    float game = 0.f, draw = 0.f, present = 0.f;  // milliseconds
    float interval = 0.f;                         // seconds
  };
  platform::UiDrawItem& Next(size_t& count);

  bool visible_ = false;
  std::array<Sample, kHistory> samples_{};
  size_t next_ = 0;
  size_t count_ = 0;
  platform::UiDrawList list_;
};

}  // namespace burrow::app
