#pragma once
// The game's shared enumerations, and the names they go by in data files and analytics.
#include <string>

namespace burrow::game {

struct Enums {
  // Every character starts in Finish; the follow camera switches to its finish view on it.
  enum class UnitMovementType { Finish = 0 };

  enum class UpgradeItem { Speed = 0, Strength = 1, MagnetPower = 2 };

  enum class ConditionEffect { None = 0, Stun = 1, Fall = 2, Freeze = 3, SpeedUp = 4, PowerUp = 5 };

  enum class StickmanRunAnimation { Default = 0, Goofy = 1, Drunk = 2, Hero = 3, Hands = 4 };

  // The value's own name ("MagnetPower"); a value outside the enumeration gives its number in decimal,
  // the way the value would print if it had no name.
  static std::string NameOf(UnitMovementType value);
  static std::string NameOf(UpgradeItem value);
  static std::string NameOf(ConditionEffect value);
  static std::string NameOf(StickmanRunAnimation value);

  // Registers the names with the engine's enumeration registry so data can give values by name.
  static void Register();
};

}  // namespace burrow::game
