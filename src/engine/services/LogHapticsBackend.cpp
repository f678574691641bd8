/*
 * Turns each haptic request into one debug line of the engine log. Requests without numbers go to
 * Log in pieces, while the two with floats check the level first, so nothing is formatted when
 * debug logging is off.
 */
#include "engine/services/LogHapticsBackend.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace burrow::engine {

void LogHapticsBackend::OnPreset(HapticPreset preset) { Log::Debug("haptics: preset ", HapticPresetName(preset)); }

void LogHapticsBackend::OnTransient(float intensity, float sharpness) {
  if (!Log::Enabled(LogLevel::Debug)) return;
  char text[96];
  std::snprintf(text, sizeof text, "haptics: transient intensity %.2f sharpness %.2f", static_cast<double>(intensity),
                static_cast<double>(sharpness));
  Log::Debug(text);
}

void LogHapticsBackend::OnContinuous(float intensity, float sharpness, float duration, HapticPreset fallback) {
  if (!Log::Enabled(LogLevel::Debug)) return;
  char text[160];
  // snprintf never writes past the buffer. Even the largest float duration, with 39 digits before
  // the point, fits beside clamped intensities.
  std::snprintf(text, sizeof text, "haptics: continuous intensity %.2f sharpness %.2f for %.3f s (fallback %s)",
                static_cast<double>(intensity), static_cast<double>(sharpness), static_cast<double>(duration),
                HapticPresetName(fallback));
  Log::Debug(text);
}

void LogHapticsBackend::OnContinuousStop() { Log::Debug("haptics: continuous stopped"); }

}  // namespace burrow::engine
