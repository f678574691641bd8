#pragma once
// Game time of one world: the frame's time and length, and the fixed steps that catch up with it.
#include <cstdint>

namespace burrow::engine {

class GameTime {
 public:
  static constexpr float kDefaultFixedStep = 0.02f;
  static constexpr float kMaxFrameTime = 1.f / 3.f;
  // Float frame times summed in double drift by about this much; comparisons of due times allow for it.
  static constexpr double kEpsilon = 1e-6;

  // The fixed step while fixed steps run, else the frame's length.
  float DeltaTime() const { return inFixedStep_ ? fixedStep_ : deltaTime_; }
  float FixedDeltaTime() const { return fixedStep_; }
  void SetFixedDeltaTime(float step);
  // Seconds of game time; the fixed time while fixed steps run.
  double Time() const { return inFixedStep_ ? fixedTime_ : time_; }
  // The frame's time, even inside a fixed step: what delays and timed waits are measured against.
  double FrameTime() const { return time_; }
  uint64_t FrameCount() const { return frameCount_; }
  uint64_t FixedStepCount() const { return fixedStepCount_; }
  bool InFixedStep() const { return inFixedStep_; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

  // A new frame of `frameSeconds`, capped at kMaxFrameTime.
  void BeginFrame(float frameSeconds);
  // A frame in which game time stands still (the world is paused): no time passes, the frame still counts.
  void BeginPausedFrame();
  // Is fixed time a whole step behind frame time?
  bool FixedStepDue() const { return fixedTime_ + fixedStep_ <= time_ + kEpsilon; }
  void BeginFixedStep();
  void EndFixedStep() { inFixedStep_ = false; }

 private:
  float deltaTime_ = 0.f;
  float fixedStep_ = kDefaultFixedStep;
  double time_ = 0.0;
  double fixedTime_ = 0.0;
  uint64_t frameCount_ = 0;
  uint64_t fixedStepCount_ = 0;
  bool inFixedStep_ = false;
  int targetFrameRate_ = -1;
};

}  // namespace burrow::engine
