#include "game/finish/FinishTypes.h"

#include "engine/core/TypeRegistry.h"

namespace burrow::game {

void RegisterFinishTypes() {
  [[maybe_unused]] auto& registry = engine::TypeRegistry::Instance();
}

}  // namespace burrow::game
