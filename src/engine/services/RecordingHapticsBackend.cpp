/*
 * Appends one HapticRequest per call, so the vector keeps the order of the calls. Fields a call
 * does not supply keep their defaults, which lets whole requests be compared with ==.
 */
#include "engine/services/RecordingHapticsBackend.h"

namespace burrow::engine {
using Kind = HapticRequest::Kind;

void RecordingHapticsBackend::OnPreset(HapticPreset preset) { requests_.push_back({Kind::Preset, preset}); }

void RecordingHapticsBackend::OnTransient(float intensity, float sharpness) {
  requests_.push_back({Kind::Transient, HapticPreset::None, intensity, sharpness});
}

void RecordingHapticsBackend::OnContinuous(float intensity, float sharpness, float duration, HapticPreset fallback) {
  // The fallback shares the preset field; kind tells the two uses apart.
  requests_.push_back({Kind::Continuous, fallback, intensity, sharpness, duration});
}

void RecordingHapticsBackend::OnContinuousStop() { requests_.push_back({Kind::ContinuousStop}); }

}  // namespace burrow::engine
