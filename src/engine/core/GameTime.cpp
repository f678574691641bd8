/*
 * Advances two clocks, frame time by each capped frame and fixed time by whole steps, so that
 * FixedStepDue can compare them.
 */
#include "engine/core/GameTime.h"

#include <algorithm>
#include <cassert>

namespace burrow::engine {

void GameTime::SetFixedDeltaTime(float step) {
  assert(step > 0.f && "the fixed step must be positive");
  fixedStep_ = step;
}

void GameTime::BeginFrame(float frameSeconds) {
  assert(frameSeconds >= 0.f && "frame time must not be negative");
  // A 0.5 s frame advances time by only 1/3 s, which bounds the fixed steps it makes due.
  deltaTime_ = std::min(frameSeconds, kMaxFrameTime);
  time_ += deltaTime_;
  ++frameCount_;
}

void GameTime::BeginPausedFrame() {
  deltaTime_ = 0.f;
  ++frameCount_;
}

void GameTime::BeginFixedStep() {
  fixedTime_ += fixedStep_;
  ++fixedStepCount_;
  inFixedStep_ = true;
}

}  // namespace burrow::engine
