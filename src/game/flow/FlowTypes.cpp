#include "game/flow/FlowTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/GameManager.h"

namespace burrow::game {

void RegisterFlowTypes() {
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<GameManager>("GameManager");
}

}  // namespace burrow::game
