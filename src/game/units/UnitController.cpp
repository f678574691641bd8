#include "game/units/UnitController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/units/StickmanAnimationsController.h"
#include "game/units/StickmanBodyCustomizer.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {

void UnitController::Describe(engine::TypeBuilder<UnitController>& type) {
  type.Inherit<CoreCharacterController>();
  type.Method("Activate", &UnitController::Activate);
}

void UnitController::Activate() {
  SetInterractionsEnabled(true);
  StartMovement();
}

void UnitController::StartMovement() {
  CoreCharacterController::StartMovement();
  if (StickmanAnimationsController* animations = GetAnimationsController()) animations->SetRunVelocity(kRunAnimation);
}

void UnitController::UpdateMovementType(Enums::UnitMovementType type) {
  CoreCharacterController::UpdateMovementType(type);
  // A unit still standing at its slot has not raced anywhere; one that finished already stays where it is.
  if (type != Enums::UnitMovementType::Finish || !_isMoving || finished_) return;
  finished_ = true;
  // Speed 0 backwards: it stands on the line turned round, facing whoever is still coming.
  if (SplineMovementController* movement = GetSplineMovementController()) movement->SetSpeed(0.f, false, false);
  if (StickmanAnimationsController* animations = GetAnimationsController()) {
    animations->SetRunVelocity(0.f);
    animations->VictoryAnimation();
  }
}

void UnitController::OnUpdate() {
  if (!_isMoving) return;
  StickmanBodyCustomizer* body = GetStickmanBodyCustomizer();
  if (!body) return;
  engine::Transform& t = body->GetTransform();
  t.SetLocalRotation(engine::Lerp(t.LocalRotation(), _targetRotation, GetWorld().DeltaTime() * kUprightRate));
}

}  // namespace burrow::game
