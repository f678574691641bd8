#pragma once
// What the haptics layer asks of a device: preset kinds and the interface every haptic back end implements.

namespace burrow::engine {

// None is the empty kind: playing it does nothing; it is the usual fallback of continuous haptics.
enum class HapticPreset { Selection, Success, Warning, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact,
                          Failure, None };

const char* HapticPresetName(HapticPreset preset);

// Called by Haptics only, on the main thread, only while the switch is on, with intensity and sharpness already
// clamped to 0..1.
class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;

  virtual void OnPreset(HapticPreset preset) = 0;
  virtual void OnTransient(float intensity, float sharpness) = 0;
  // `duration` is in seconds of game time (> 0). A new continuous haptic replaces the one playing.
  // `fallback` is for devices that cannot play continuous haptics.
  virtual void OnContinuous(float intensity, float sharpness, float duration, HapticPreset fallback) = 0;
  // The continuous haptic ran its time out, or was cut short by the switch going off.
  virtual void OnContinuousStop() {}
};

}  // namespace burrow::engine
