#pragma once
// A haptic back end that keeps every request it is given, for tests.
#include <vector>

#include "engine/services/HapticsBackend.h"

namespace burrow::engine {

struct HapticRequest {
  enum class Kind { Preset, Transient, Continuous, ContinuousStop };
  Kind kind = Kind::Preset;
  HapticPreset preset = HapticPreset::None;  // the preset, or the fallback of a continuous haptic
  float intensity = 0.f;
  float sharpness = 0.f;
  float duration = 0.f;

  bool operator==(const HapticRequest&) const = default;
};

class RecordingHapticsBackend final : public HapticsBackend {
 public:
  void OnPreset(HapticPreset preset) override;
  void OnTransient(float intensity, float sharpness) override;
  void OnContinuous(float intensity, float sharpness, float duration, HapticPreset fallback) override;
  void OnContinuousStop() override;

  const std::vector<HapticRequest>& Requests() const { return requests_; }
  void Clear() { requests_.clear(); }

 private:
  std::vector<HapticRequest> requests_ = {};
};

}  // namespace burrow::engine
