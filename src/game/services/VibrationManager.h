#pragma once
// The game's haptic moments, mapped onto the haptics layer's presets and raw haptics.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/HapticsBackend.h"
#include "game/shared/Enums.h"

namespace burrow::game {

// Whether anything plays is the haptics layer's switch: set from the stored setting when the manager is
// enabled, and by the settings screen afterwards.
class VibrationManager : public engine::Behaviour {
 public:
  enum class Vibration {
    Finish = 0,
    Swallow = 1,
    BombInteraction = 2,
    WallInteraction = 3,
    FinishBlocks = 4,
    Stun = 5,
    UnitKick = 6,
    KickedByUnit = 7,
    ItemPurchase = 8,
    Freeze = 9,
    SpeedUp = 10,
    Grow = 11,
    RegularItemPickUp = 12,
  };

  static void Describe(engine::TypeBuilder<VibrationManager>& type);
  static void RegisterEnums();

  // The current world's manager enabled last; null once that one is destroyed.
  static VibrationManager* instance() { return engine::SceneSingleton<VibrationManager>::Get(); }

  // The preset of the moment: Finish success, Swallow selection, BombInteraction warning, WallInteraction
  // rigid impact, FinishBlocks light impact; other moments play nothing.
  void PlayVibration(Vibration vibration);
  // The older tuning: a transient or continuous haptic with fixed parameters per moment.
  void PlayVibrationPreviousMethod(Vibration vibration);
  void PlayPreset(engine::HapticPreset preset);
  // Intensity and sharpness 0..1.
  void PlayTransient(float intensity, float sharpness);
  // `duration` in seconds; falls back to nothing where continuous haptics are missing.
  void PlayContinious(float intensity, float sharpness, float duration);
  // Conditions have no haptic of their own.
  void PlayConditionAnimation(Enums::ConditionEffect condition);

  void OnEnable() override;
  void OnDestroy() override;

};

}  // namespace burrow::game
