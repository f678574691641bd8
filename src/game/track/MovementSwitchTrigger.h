#pragma once
// A marker on a trigger, carrying a movement type for level data. It does nothing itself: a stickman unit
// whose interaction zone enters the trigger takes the type on (UnitInterraction).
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
