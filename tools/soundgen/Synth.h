#pragma once
// Turns a recipe into samples: oscillators and noise through envelopes and filters, notes laid out by tempo,
// loops made seamless, the whole normalised. The same recipe always gives the same samples.
#include <vector>

#include "SoundRecipe.h"

namespace burrow::soundgen {

inline constexpr int kSampleRate = 24000;
inline constexpr float kPeak = 0.89f;  // about -1 dBFS: loud, never clipped

// Mono samples at kSampleRate, peaking at kPeak.
std::vector<float> Render(const Recipe& recipe);

}  // namespace burrow::soundgen
