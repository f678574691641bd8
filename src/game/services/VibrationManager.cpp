/*
 * Translates game moments into haptic calls through two separate tables, one of presets and one of
 * raw intensity, sharpness and duration. Both end in the small Play helpers, which pass straight
 * on to the haptics layer. Enabling the manager makes it the current instance and copies the
 * player's stored vibration choice into that layer, so no method here checks the setting itself.
 */
#include "game/services/VibrationManager.h"

#include "engine/services/Haptics.h"
#include "game/progress/PlayerData.h"

namespace burrow::game {

// No field is exposed to data: the strengths and durations are fixed in the code below.
void VibrationManager::Describe(engine::TypeBuilder<VibrationManager>& /*type*/) {}

void VibrationManager::RegisterEnums() {
  // The numbers repeat those of the enum in the header by hand, so a new or renumbered moment has
  // to be changed in both places.
  engine::EnumRegistry::Instance().Register<Vibration>("Vibration", {{"Finish", 0},
                                                                     {"Swallow", 1},
                                                                     {"BombInteraction", 2},
                                                                     {"WallInteraction", 3},
                                                                     {"FinishBlocks", 4},
                                                                     {"Stun", 5},
                                                                     {"UnitKick", 6},
                                                                     {"KickedByUnit", 7},
                                                                     {"ItemPurchase", 8},
                                                                     {"Freeze", 9},
                                                                     {"SpeedUp", 10},
                                                                     {"Grow", 11},
                                                                     {"RegularItemPickUp", 12}});
}

// Each enabling repeats both steps, so re-enabling an older manager makes it current again and
// reloads the stored setting.
void VibrationManager::OnEnable() {
  engine::SceneSingleton<VibrationManager>::Set(*this);
  // The stored switch holds from the start; otherwise a player who turned vibration off would feel it
  // again after every restart until the settings screen was opened.
  engine::Haptics::SetHapticsActive(PlayerData::Ensure().IsVibrationActive());
}

// The instance is withdrawn on destruction, not on disabling, so a disabled manager can still be
// reached and played through.
void VibrationManager::OnDestroy() {
  engine::SceneSingleton<VibrationManager>::Clear(*this);
}

void VibrationManager::PlayVibration(Vibration vibration) {
  using engine::HapticPreset;
  switch (vibration) {
    case Vibration::Finish:
      PlayPreset(HapticPreset::Success);
      break;
    case Vibration::Swallow:
      PlayPreset(HapticPreset::Selection);
      break;
    case Vibration::BombInteraction:
      PlayPreset(HapticPreset::Warning);
      break;
    case Vibration::WallInteraction:
      PlayPreset(HapticPreset::RigidImpact);
      break;
    case Vibration::FinishBlocks:
      PlayPreset(HapticPreset::LightImpact);
      break;
    // The other eight moments, ItemPurchase and Stun among them, end here without a haptic.
    default:
      break;
  }
}

// Covers a different set of moments from PlayVibration: Finish is the only one in both. Swallow,
// BombInteraction, WallInteraction and FinishBlocks do nothing here, so swapping one method for
// the other silences some moments.
void VibrationManager::PlayVibrationPreviousMethod(Vibration vibration) {
  switch (vibration) {
    case Vibration::Finish:
      // The strongest and longest entry of this table: intensity 0.4 for 0.4 s.
      PlayContinious(0.4f, 0.35f, 0.4f);
      break;
    case Vibration::Stun:
    case Vibration::Freeze:
      PlayContinious(0.3f, 0.03f, 0.18f);
      break;
    case Vibration::UnitKick:
      PlayContinious(0.15f, 0.25f, 0.05f);
      break;
    case Vibration::KickedByUnit:
      PlayContinious(0.25f, 0.22f, 0.09f);
      break;
    case Vibration::ItemPurchase:
      // A transient is a single tap, so it takes no duration.
      PlayTransient(0.12f, 0.08f);
      break;
    case Vibration::SpeedUp:
    case Vibration::Grow:
      PlayContinious(0.07f, 0.03f, 0.18f);
      break;
    case Vibration::RegularItemPickUp:
      PlayTransient(0.07f, 0.07f);
      break;
    default:
      break;
  }
}

void VibrationManager::PlayPreset(engine::HapticPreset preset) {
  engine::Haptics::PlayPreset(preset);
}

void VibrationManager::PlayTransient(float intensity, float sharpness) {
  engine::Haptics::PlayTransient(intensity, sharpness);
}

void VibrationManager::PlayContinious(float intensity, float sharpness, float duration) {
  // None as the fallback preset keeps a device without continuous haptics still, instead of
  // playing a substitute.
  engine::Haptics::PlayContinuous(intensity, sharpness, duration, engine::HapticPreset::None);
}

// Stun, Freeze and SpeedUp also exist in Vibration but under other numbers (Stun is 1 here and 5
// there), so a condition must not be cast to a Vibration.
void VibrationManager::PlayConditionAnimation(Enums::ConditionEffect /*condition*/) {}

}  // namespace burrow::game
