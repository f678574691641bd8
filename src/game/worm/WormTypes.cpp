/*
 * Puts the worm, steering and camera behaviour classes into the engine's shared type registry,
 * each under a text name, in a single call.
 */
#include "game/worm/WormTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/worm/SplineFollowCamera.h"
#include "game/worm/PlayerCharacterController.h"
#include "game/worm/MoveDustController.h"
#include "game/worm/CameraMoveTrigger.h"
#include "game/worm/CameraFixRotation.h"
#include "game/worm/CoreCharacterController.h"
#include "game/worm/SlideRotateMovement.h"
#include "game/worm/SplineMovementController.h"
#include "game/worm/WormInterraction.h"
#include "game/worm/WormWallInterraction.h"

namespace burrow::game {

void RegisterWormTypes() {
  auto& registry = engine::TypeRegistry::Instance();
  // The name is a string of its own, so renaming a class does not change it; each one here matches
  // its class letter for letter, down to the spelling of WormInterraction. Registering another
  // class here also takes its include above.
  registry.Register<SplineMovementController>("SplineMovementController");
  registry.Register<CoreCharacterController>("CoreCharacterController");
  registry.Register<SlideRotateMovement>("SlideRotateMovement");
  registry.Register<PlayerCharacterController>("PlayerCharacterController");
  registry.Register<MoveDustController>("MoveDustController");
  registry.Register<SplineFollowCamera>("SplineFollowCamera");
  registry.Register<CameraFixRotation>("CameraFixRotation");
  registry.Register<CameraMoveTrigger>("CameraMoveTrigger");
  registry.Register<WormInterraction>("WormInterraction");
  registry.Register<WormWallInterraction>("WormWallInterraction");
}

}  // namespace burrow::game
