#pragma once
// The haptics layer: one switch, and every play request fanned out to the attached back ends.
#include <memory>

#include "engine/services/HapticsBackend.h"

namespace burrow::engine {

// Main thread only. Requests never fail: with the switch off, or with no back end attached, they play nothing.
// The switch is on at every process start; nothing here reads the player's stored setting.
class Haptics {
 public:
  // PlayPreset(None) plays nothing.
  static void PlayPreset(HapticPreset preset);
  // Intensity and sharpness are 0..1; values outside are clamped, NaN reads as 0.
  static void PlayTransient(float intensity, float sharpness);
  // Lasts `duration` seconds of game time, counted by Update; a duration that is not above 0 plays nothing.
  // Replaces a continuous haptic already playing.
  static void PlayContinuous(float intensity, float sharpness, float duration,
                             HapticPreset fallback = HapticPreset::None);
  // Advances continuous haptics by the frame's game time; called once per frame.
  static void Update(float dt);
  static bool ContinuousPlaying();

  // Off stops a continuous haptic at once and makes every later request do nothing until switched on again.
  static void SetHapticsActive(bool active);
  static bool HapticsActive();

  // Back ends all receive every request, in the order they were added. Returns an id for RemoveBackend.
  static int AddBackend(std::shared_ptr<HapticsBackend> backend);
  static void RemoveBackend(int id);
  static void RemoveAllBackends();
};

}  // namespace burrow::engine
