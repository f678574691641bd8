#pragma once
// A marker on a trigger, carrying a movement type for level data. Nothing reads it at run time.
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"
#include "game/shared/Enums.h"

namespace burrow::game {

class MovementSwitchTrigger : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<MovementSwitchTrigger>& type);

  Enums::UnitMovementType UnitMovementType = Enums::UnitMovementType::Finish;
};

}  // namespace burrow::game
