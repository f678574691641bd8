/*
 * Turns a haptic preset into its enumerator's spelling, as a string literal that lives as long as
 * the process.
 */
#include "engine/services/HapticsBackend.h"

namespace burrow::engine {

const char* HapticPresetName(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return "Selection";
    case HapticPreset::Success: return "Success";
    case HapticPreset::Warning: return "Warning";
    case HapticPreset::LightImpact: return "LightImpact";
    case HapticPreset::MediumImpact: return "MediumImpact";
    case HapticPreset::HeavyImpact: return "HeavyImpact";
    case HapticPreset::RigidImpact: return "RigidImpact";
    case HapticPreset::SoftImpact: return "SoftImpact";
    case HapticPreset::Failure: return "Failure";
    case HapticPreset::None: return "None";
  }
  // Reached only for a value outside the enumeration, such as a cast integer.
  return "?";
}

}  // namespace burrow::engine
