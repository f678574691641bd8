/*
 * Enters the vibration moment names in the enumeration registry, then the vibration behaviour in
 * the type registry.
 */
#include "game/services/ServicesTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/services/VibrationManager.h"

namespace burrow::game {

void RegisterServicesTypes() {
  VibrationManager::RegisterEnums();
  engine::TypeRegistry::Instance().Register<VibrationManager>("VibrationManager");
}

}  // namespace burrow::game
