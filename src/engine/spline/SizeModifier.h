#pragma once
// Size-modifier keys of a spline mesh: regions of the spline whose cross-section grows by a key's size.
#include <vector>

#include "engine/core/Curve.h"

namespace burrow::engine {

// All positions are fractions of the spline from its first point (0) to its last (1). The weight rises
// from 0 at start to 1 at centerStart through `interpolation` (read over 0..1 of the rise; no keys means
// linear), holds 1 to centerEnd and falls back to 0 at end through the mirrored curve. A centre outside
// [start, end] is clamped into it. blend 0 leaves the mesh untouched.
struct SizeModifierKey {
  float start = 0.f;
  float end = 1.f;
  float centerStart = 0.5f;
  float centerEnd = 0.5f;
  float blend = 0.f;
  float size = 1.f;
  Curve interpolation{};
};

// 0 outside [start, end] and for a key whose end lies before its start.
float Weight(const SizeModifierKey& key, float percent);
// baseSize + the sum of weight * blend * size over the keys.
float SizeAt(const std::vector<SizeModifierKey>& keys, float percent, float baseSize);

}  // namespace burrow::engine
