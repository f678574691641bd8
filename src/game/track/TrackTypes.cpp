#include "game/track/TrackTypes.h"

#include "engine/core/TypeRegistry.h"

namespace burrow::game {

void RegisterTrackTypes() {
  [[maybe_unused]] auto& registry = engine::TypeRegistry::Instance();
}

}  // namespace burrow::game
