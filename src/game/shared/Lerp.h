#pragma once
// The game's lerps: the engine's clamped lerps, and per-frame smoothing at a rate.
#include "engine/core/Maths.h"

namespace burrow::game {

// a + (b - a) * t with t clamped to 0..1; the rotation lerp normalises.
using engine::Lerp;

// Moves `rate` of the remaining distance per second; snaps once rate * frameTime reaches 1.
template <class T>
T LerpPerFrame(const T& current, const T& target, float rate, float frameTime) {
  return engine::Lerp(current, target, rate * frameTime);
}

}  // namespace burrow::game
