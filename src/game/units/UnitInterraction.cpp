#include "game/units/UnitInterraction.h"

#include "engine/core/GameObject.h"
#include "game/worm/CoreCharacterController.h"

namespace burrow::game {

void UnitInterraction::Describe(engine::TypeBuilder<UnitInterraction>&) {}

void UnitInterraction::OnCreate() { _unitController = GetGameObject().GetComponentInParent<CoreCharacterController>(); }

// Contacts between characters have no effect in this game yet.
void UnitInterraction::OnTriggerEnter(engine::Collider&) {}

void RegularInterraction::Describe(engine::TypeBuilder<RegularInterraction>&) {}

void RegularInterraction::OnCreate() {
  _unitController = GetGameObject().GetComponentInParent<CoreCharacterController>();
}

void RegularInterraction::OnTriggerEnter(engine::Collider&) {}
void RegularInterraction::OnTriggerExit(engine::Collider&) {}

}  // namespace burrow::game
