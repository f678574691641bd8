/*
 * Registers the marker's single value as a named field and adds no behaviour.
 */
#include "game/track/MovementSwitchTrigger.h"

namespace burrow::game {

void MovementSwitchTrigger::Describe(engine::TypeBuilder<MovementSwitchTrigger>& type) {
  type.Field("UnitMovementType", &MovementSwitchTrigger::UnitMovementType, "kept for level data");
}

}  // namespace burrow::game
