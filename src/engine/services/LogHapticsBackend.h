#pragma once
// A haptic back end that writes each request to the engine log at debug level: haptics you can read on a desktop.
#include "engine/services/HapticsBackend.h"

namespace burrow::engine {

class LogHapticsBackend final : public HapticsBackend {
 public:
  void OnPreset(HapticPreset preset) override;
  void OnTransient(float intensity, float sharpness) override;
  void OnContinuous(float intensity, float sharpness, float duration, HapticPreset fallback) override;
  void OnContinuousStop() override;
};

}  // namespace burrow::engine
