/*
 * Keeps one table of names and numbers for each enumeration and uses it in both directions. NameOf
 * searches a table by number, and Register gives the same table to the engine's registry, so the
 * names written out and the names read from data cannot drift apart.
 */
#include "game/shared/Enums.h"

#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace burrow::game {
namespace {

using NameTable = std::vector<std::pair<std::string, int>>;

// The table is built on first use, so it is ready even if a name is asked for during static
// initialisation.
const NameTable& UnitMovementTypeNames() {
  static const NameTable names = {{"Finish", 0}};
  return names;
}
// A value added to the enumeration needs a row here too; without one it is shown as a number.
const NameTable& UpgradeItemNames() {
  static const NameTable names = {{"Speed", 0}, {"Strength", 1}, {"MagnetPower", 2}};
  return names;
}
const NameTable& ConditionEffectNames() {
  static const NameTable names = {{"None", 0}, {"Stun", 1}, {"Fall", 2}, {"Freeze", 3}, {"SpeedUp", 4}, {"PowerUp", 5}};
  return names;
}
const NameTable& StickmanRunAnimationNames() {
  static const NameTable names = {{"Default", 0}, {"Goofy", 1}, {"Drunk", 2}, {"Hero", 3}, {"Hands", 4}};
  return names;
}

// The first row with the number wins. For upgrade items, 2 gives "MagnetPower" and 7, which has no
// row, gives "7".
std::string Lookup(const NameTable& names, int value) {
  for (const auto& [name, number] : names)
    if (number == value) return name;
  return std::to_string(value);
}

}  // namespace

std::string Enums::NameOf(UnitMovementType value) {
  return Lookup(UnitMovementTypeNames(), static_cast<int>(value));
}
std::string Enums::NameOf(UpgradeItem value) {
  return Lookup(UpgradeItemNames(), static_cast<int>(value));
}
std::string Enums::NameOf(ConditionEffect value) {
  return Lookup(ConditionEffectNames(), static_cast<int>(value));
}
std::string Enums::NameOf(StickmanRunAnimation value) {
  return Lookup(StickmanRunAnimationNames(), static_cast<int>(value));
}

// Has to run before data that refers to these values by name is read.
void Enums::Register() {
  auto& registry = engine::EnumRegistry::Instance();
  registry.Register<UnitMovementType>("UnitMovementType", UnitMovementTypeNames());
  registry.Register<UpgradeItem>("UpgradeItem", UpgradeItemNames());
  registry.Register<ConditionEffect>("ConditionEffect", ConditionEffectNames());
  registry.Register<StickmanRunAnimation>("StickmanRunAnimation", StickmanRunAnimationNames());
}

}  // namespace burrow::game
