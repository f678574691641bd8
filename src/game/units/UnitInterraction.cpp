/*
 * Passes movement switches met by a character's interaction zone on to that character. Both
 * handlers look their character up once, at creation; UnitInterraction then reads the movement
 * type from the object it touched and hands it to UpdateMovementType, while RegularInterraction
 * ignores its contacts.
 */
#include "game/units/UnitInterraction.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/track/MovementSwitchTrigger.h"
#include "game/worm/CoreCharacterController.h"

namespace burrow::game {

void UnitInterraction::Describe(engine::TypeBuilder<UnitInterraction>&) {}

void UnitInterraction::OnCreate() { _unitController = GetGameObject().GetComponentInParent<CoreCharacterController>(); }

void UnitInterraction::OnTriggerEnter(engine::Collider& other) {
  CoreCharacterController* character = _unitController.Get();
  // UnitsSpawner turns interactions off when it spawns a unit and on in ActivateAllUnits, so a
  // unit waiting at its slot does not react to a switch.
  if (!character || !character->InterractionsEnabled()) return;
  if (const auto* movementSwitch = other.GetGameObject().GetComponent<MovementSwitchTrigger>())
    character->UpdateMovementType(movementSwitch->UnitMovementType);
}

void RegularInterraction::Describe(engine::TypeBuilder<RegularInterraction>&) {}

void RegularInterraction::OnCreate() {
  _unitController = GetGameObject().GetComponentInParent<CoreCharacterController>();
}

// Contacts between characters have no effect in this game.
void RegularInterraction::OnTriggerEnter(engine::Collider&) {}
void RegularInterraction::OnTriggerExit(engine::Collider&) {}

}  // namespace burrow::game
