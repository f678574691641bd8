/*
 * Collects the milliseconds spent in each phase of a frame and turns the recorded frames into
 * summary statistics. Begin clears the current record, Add accumulates into it, and End fills in
 * the total and, if history is kept, stores a copy. Summaries read only that history, so without
 * it they come back as zeros over zero frames.
 */
#include "engine/core/FrameProfile.h"

#include <algorithm>

namespace burrow::engine {

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::SceneLoads: return "scene loads";
    case FramePhase::FixedSteps: return "fixed steps";
    case FramePhase::Physics: return "physics";
    case FramePhase::Input: return "input";
    case FramePhase::Updates: return "updates";
    case FramePhase::Tweens: return "tweens";
    case FramePhase::Sequences: return "sequences";
    case FramePhase::LateUpdates: return "late updates";
    case FramePhase::RenderBuild: return "render build";
    case FramePhase::GlSubmit: return "GL submission";
    case FramePhase::Swap: return "swap";
    case FramePhase::Destroys: return "destroys";
    case FramePhase::Autopilot: return "autopilot";
    case FramePhase::Count: break;
  }
  return "?";
}

FrameProfile::FrameProfile(size_t expectedFrames, bool keepHistory) : keepHistory_(keepHistory) {
  if (keepHistory_) frames_.reserve(expectedFrames);
}

void FrameProfile::BeginFrame() {
  // Time added after the previous EndFrame went into the old record, not the stored copy, and is
  // dropped here.
  current_ = Frame{};
  frameStart_ = Clock::now();
}

void FrameProfile::EndFrame() {
  current_.total = std::chrono::duration<float, std::milli>(Clock::now() - frameStart_).count();
  ++frameCount_;
  if (keepHistory_) frames_.push_back(current_);
}

void FrameProfile::Add(FramePhase phase, Clock::duration spent) {
  // Adds rather than assigns, so a phase timed several times in one frame reports the sum.
  current_.phases[static_cast<size_t>(phase)] += std::chrono::duration<float, std::milli>(spent).count();
}

FrameProfile::Summary FrameProfile::Of(FramePhase phase) const {
  // A null member makes Summarise read the phase array; Total passes a member and its phase index
  // is ignored.
  return Summarise(nullptr, static_cast<size_t>(phase), phase == FramePhase::SceneLoads);
}

FrameProfile::Summary FrameProfile::Total() const { return Summarise(&Frame::total, 0, false); }

FrameProfile::Summary FrameProfile::Summarise(float Frame::*member, size_t phase, bool onlyNonZero) const {
  std::vector<float> values;
  values.reserve(frames_.size());
  for (const Frame& frame : frames_) {
    const float value = member ? frame.*member : frame.phases[phase];
    if (!onlyNonZero || value > 0.f) values.push_back(value);
  }
  Summary summary;
  summary.frames = values.size();
  // Leaves before front(), back() and size() - 1, which need at least one value.
  if (values.empty()) return summary;
  std::sort(values.begin(), values.end());
  double sum = 0.0;
  for (float v : values) sum += v;
  summary.mean = sum / static_cast<double>(values.size());
  auto at = [&values](double fraction) -> double {
    // Picks the nearest recorded value without interpolating. With 10 values, p50 gives 0.5 * 9 +
    // 0.5 = 5, the sixth smallest, and p95 gives 9.05, cut to index 9, the largest.
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
  };
  summary.min = values.front();
  summary.p50 = at(0.5);
  summary.p95 = at(0.95);
  summary.p99 = at(0.99);
  summary.max = values.back();
  return summary;
}

}  // namespace burrow::engine
