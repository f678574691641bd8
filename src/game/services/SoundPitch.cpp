/*
 * Turns a step in a quick run, or a place in a row, into a pitch factor from 1 to 2.
 */
#include "game/services/SoundPitch.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace burrow::game {
namespace {

constexpr std::array<int, PitchRun::kTopStep + 1> kMajorScale = {0, 2, 4, 5, 7, 9, 11, 12};  // semitones

float Semitones(float semitones) { return std::pow(2.f, semitones / 12.f); }

}  // namespace

float PitchRun::Next(double now) {
  // The initial step of -1 sends the first call to the bottom, whatever the time.
  const bool inRun = step_ >= 0 && now - last_ <= kRunGapSeconds;
  step_ = inRun ? std::min(step_ + 1, kTopStep) : 0;
  last_ = now;
  return Semitones(static_cast<float>(kMajorScale[static_cast<size_t>(step_)]));
}

float PitchAlongRow(int blockIndex, int rowLength) {
  if (rowLength <= 1) return 1.f;
  const int index = std::clamp(blockIndex, 0, rowLength - 1);
  // Index 2 in a row of 5 gives 6 semitones, about 1.41.
  return Semitones(12.f * static_cast<float>(index) / static_cast<float>(rowLength - 1));
}

}  // namespace burrow::game
