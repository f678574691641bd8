/*
 * Puts the world parameters and the two upgrade shop behaviours into the shared type registry,
 * each under its own class name, without creating any of them.
 */
#include "game/progress/ProgressTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/progress/UpgradeItemManager.h"
#include "game/progress/UpgradeMenu.h"
#include "game/progress/WorldParametersManager.h"

namespace burrow::game {

void RegisterProgressTypes() {
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<WorldParametersManager>("WorldParametersManager");
  registry.Register<UpgradeMenu>("UpgradeMenu");
  registry.Register<UpgradeItemManager>("UpgradeItemManager");
}

}  // namespace burrow::game
