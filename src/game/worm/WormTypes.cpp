#include "game/worm/WormTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/worm/CoreCharacterController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {

void RegisterWormTypes() {
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<SplineMovementController>("SplineMovementController");
  registry.Register<CoreCharacterController>("CoreCharacterController");
  registry.Register<SlideRotateMovement>("SlideRotateMovement");
}

}  // namespace burrow::game
