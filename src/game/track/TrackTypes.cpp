/*
 * Binds the track behaviours to string names in the one shared type registry. It creates no
 * objects; it only has to run before something looks a type up by name. Each string is spelled
 * like its class, without the namespace, but it is a separate literal, so renaming a class leaves
 * the registered name as it was.
 */
#include "game/track/TrackTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/track/CrowdSpawner.h"
#include "game/track/CollidersMerger.h"
#include "game/track/DestructibleObstacle.h"
#include "game/track/DrillSelectWallObstacle.h"
#include "game/track/DrillSelectWallPart.h"
#include "game/track/DrillSelectWalls.h"
#include "game/track/DrillSelectWallsEnterTrigger.h"
#include "game/track/DrillSelectWallsExitTrigger.h"
#include "game/track/EatableObstacle.h"
#include "game/track/EatableObstacleKind.h"
#include "game/track/Floor.h"
#include "game/track/Mine.h"
#include "game/track/MineField.h"
#include "game/track/MineTrigger.h"
#include "game/track/MovementSwitchTrigger.h"
#include "game/track/Rotate.h"
#include "game/track/TopDownTransformAnimator.h"
#include "game/track/VerticalWallBarrier.h"

namespace burrow::game {

void RegisterTrackTypes() {
  [[maybe_unused]] auto& registry = engine::TypeRegistry::Instance();
  registry.Register<CrowdSpawner>("CrowdSpawner");
  // The kinds have their own registration function, which is called here just ahead of the
  // obstacle behaviour.
  RegisterEatableObstacleKinds();
  registry.Register<EatableObstacle>("EatableObstacle");
  registry.Register<DestructibleObstacle>("DestructibleObstacle");
  registry.Register<VerticalWallBarrier>("VerticalWallBarrier");
  registry.Register<Floor>("Floor");
  registry.Register<CollidersMerger>("CollidersMerger");
  registry.Register<Rotate>("Rotate");
  registry.Register<TopDownTransformAnimator>("TopDownTransformAnimator");
  registry.Register<MovementSwitchTrigger>("MovementSwitchTrigger");
  // The headers of these five are named with a Drill prefix, while the classes and their
  // registered names go without it.
  registry.Register<SelectWalls>("SelectWalls");
  registry.Register<SelectWallObstacle>("SelectWallObstacle");
  registry.Register<SelectWallPart>("SelectWallPart");
  registry.Register<SelectWallsEnterTrigger>("SelectWallsEnterTrigger");
  registry.Register<SelectWallsExitTrigger>("SelectWallsExitTrigger");
  registry.Register<MineField>("MineField");
  registry.Register<Mine>("Mine");
  registry.Register<MineTrigger>("MineTrigger");
}

}  // namespace burrow::game
