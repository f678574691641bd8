#include "game/units/UnitsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/units/AlwaysFaceCamera.h"
#include "game/units/UnitEffectsController.h"
#include "game/units/UnitInterraction.h"

namespace burrow::game {

void RegisterUnitsTypes() {
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<UnitEffectsController>("UnitEffectsController");
  registry.Register<UnitInterraction>("UnitInterraction");
  registry.Register<RegularInterraction>("RegularInterraction");
  registry.Register<AlwaysFaceCamera>("AlwaysFaceCamera");
  registry.Register<LookAtMainCameraInit>("LookAtMainCameraInit");
}

}  // namespace burrow::game
