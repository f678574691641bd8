#pragma once
// Where each frame's time goes, phase by phase, for --benchmark and the frame-time overlay. A run that wants the
// breakdown hands the world a profile (World::SetFrameProfile); without one each phase costs a null check.
//
// Phases nest where the frame nests: Physics is part of FixedSteps, and RenderBuild and GlSubmit are the two
// halves of drawing. The run loop opens and closes frames and times what happens outside World::RunFrame
// (the autopilot's turn, the buffer swap).
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace burrow::engine {

enum class FramePhase : uint8_t {
  SceneLoads,   // scenes asked for in the previous frame being built
  FixedSteps,   // every fixed step, physics included
  Physics,      // the physics steps and their trigger callbacks
  Input,        // touches, fingers and the user interface's pointer events
  Updates,      // first starts, then OnUpdate
  Tweens,       // normal and late tweens
  Sequences,    // timed sequences resumed after the updates
  LateUpdates,  // OnLateUpdate
  RenderBuild,  // gathering what to draw
  GlSubmit,     // handing it to GL
  Swap,         // presenting the picture
  Destroys,     // the end-of-frame destroys
  Autopilot,    // the stand-in player's turn before the frame
  Count
};
inline constexpr size_t kFramePhaseCount = static_cast<size_t>(FramePhase::Count);

// A short name for listings ("fixed steps", "physics").
const char* FramePhaseName(FramePhase phase);

class FrameProfile {
 public:
  using Clock = std::chrono::steady_clock;

  // One frame's times in milliseconds; `total` is the whole frame as the run loop saw it.
  struct Frame {
    std::array<float, kFramePhaseCount> phases{};
    float total = 0.f;
  };
  struct Summary {
    double min = 0.0, mean = 0.0, p50 = 0.0, p95 = 0.0, p99 = 0.0, max = 0.0;
    size_t frames = 0;  // frames the summary is over
  };

  // Keeps every frame's record for the summaries; `expectedFrames` are reserved up front so recording a run of
  // that length allocates nothing. Longer runs still record (the store grows).
  explicit FrameProfile(size_t expectedFrames = 0, bool keepHistory = true);

  void BeginFrame();
  void EndFrame();
  void Add(FramePhase phase, Clock::duration spent);

  // The frame being recorded (between BeginFrame and EndFrame), or the last one after EndFrame.
  const Frame& Current() const { return current_; }
  size_t FrameCount() const { return frameCount_; }

  // Over every recorded frame. For SceneLoads, only over the frames that loaded a scene.
  Summary Of(FramePhase phase) const;
  Summary Total() const;

 private:
  Summary Summarise(float Frame::*member, size_t phase, bool onlyNonZero) const;

  bool keepHistory_ = true;
  std::vector<Frame> frames_;
  Frame current_{};
  Clock::time_point frameStart_{};
  size_t frameCount_ = 0;
};

// Adds the time from its construction to its end to `phase` of the profile, when there is one.
class PhaseTimer {
 public:
  PhaseTimer(FrameProfile* profile, FramePhase phase)
      : profile_(profile), phase_(phase), start_(profile ? FrameProfile::Clock::now() : FrameProfile::Clock::time_point{}) {}
  ~PhaseTimer() { Stop(); }
  // Ends the timing early; the destructor then adds nothing.
  void Stop() {
    if (profile_) profile_->Add(phase_, FrameProfile::Clock::now() - start_);
    profile_ = nullptr;
  }
  PhaseTimer(const PhaseTimer&) = delete;
  PhaseTimer& operator=(const PhaseTimer&) = delete;

 private:
  FrameProfile* profile_ = nullptr;
  FramePhase phase_ = FramePhase::Updates;
  FrameProfile::Clock::time_point start_{};
};

}  // namespace burrow::engine
