/*
 * Enters the unit behaviours in the engine's shared type registry, pairing each class with a
 * string equal to its class name. The string is written separately from the template argument, so
 * renaming a class leaves its registered name as it was until the string is edited too. A further
 * behaviour needs its header included above and a Register line of its own; RegularInterraction
 * shares the header of UnitInterraction.
 */
#include "game/units/UnitsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/units/AlwaysFaceCamera.h"
#include "game/units/Character.h"
#include "game/units/StickmanAnimationsController.h"
#include "game/units/StickmanBodyCustomizer.h"
#include "game/units/StickmanBodyPresets.h"
#include "game/units/StickmanTextController.h"
#include "game/units/UnitController.h"
#include "game/units/UnitEffectsController.h"
#include "game/units/UnitInterraction.h"
#include "game/units/UnitsSpawner.h"
#include "game/units/UnitsStartTrigger.h"

namespace burrow::game {

void RegisterUnitsTypes() {
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<UnitEffectsController>("UnitEffectsController");
  registry.Register<UnitInterraction>("UnitInterraction");
  registry.Register<RegularInterraction>("RegularInterraction");
  registry.Register<AlwaysFaceCamera>("AlwaysFaceCamera");
  registry.Register<LookAtMainCameraInit>("LookAtMainCameraInit");
  registry.Register<StickmanAnimationsController>("StickmanAnimationsController");
  registry.Register<StickmanBodyCustomizer>("StickmanBodyCustomizer");
  registry.Register<StickmanBodyPresets>("StickmanBodyPresets");
  registry.Register<StickmanTextController>("StickmanTextController");
  registry.Register<Character>("Character");
  registry.Register<UnitController>("UnitController");
  registry.Register<UnitsSpawner>("UnitsSpawner");
  registry.Register<UnitsStartTrigger>("UnitsStartTrigger");
}

}  // namespace burrow::game
