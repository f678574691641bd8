#include "game/units/UnitController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/units/StickmanBodyCustomizer.h"

namespace burrow::game {

void UnitController::Describe(engine::TypeBuilder<UnitController>& type) {
  type.Inherit<CoreCharacterController>();
  type.Method("Activate", &UnitController::Activate);
}

void UnitController::Activate() {
  SetInterractionsEnabled(true);
  StartMovement();
}

void UnitController::OnUpdate() {
  if (!_isMoving) return;
  StickmanBodyCustomizer* body = GetStickmanBodyCustomizer();
  if (!body) return;
  engine::Transform& t = body->GetTransform();
  t.SetLocalRotation(engine::Lerp(t.LocalRotation(), _targetRotation, GetWorld().DeltaTime() * kUprightRate));
}

}  // namespace burrow::game
