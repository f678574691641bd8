/*
 * Ties the text names of the finish row's four behaviours to their C++ classes, so that the shared
 * type registry knows each one by a string spelled like its class.
 */
#include "game/finish/FinishTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/finish/DestructableFinishBlock.h"
#include "game/finish/Finish.h"
#include "game/finish/FinishManager.h"
#include "game/finish/TreasureChest.h"

namespace burrow::game {

void RegisterFinishTypes() {
  [[maybe_unused]] auto& registry = engine::TypeRegistry::Instance();
  registry.Register<FinishManager>("FinishManager");
  registry.Register<Finish>("Finish");
  registry.Register<DestructableFinishBlock>("DestructableFinishBlock");
  registry.Register<TreasureChest>("TreasureChest");
}

}  // namespace burrow::game
