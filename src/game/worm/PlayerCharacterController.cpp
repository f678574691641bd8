#include "game/worm/PlayerCharacterController.h"

// Placeholder bodies so the tree links while the worm is being written.
namespace burrow::game {
void PlayerCharacterController::Describe(engine::TypeBuilder<PlayerCharacterController>& type) {
  type.Inherit<CoreCharacterController>();
}
void PlayerCharacterController::OnCreate() { CoreCharacterController::OnCreate(); }
void PlayerCharacterController::OnUpdate() {}
void PlayerCharacterController::StartMovement() { CoreCharacterController::StartMovement(); }
void PlayerCharacterController::UpdateMovementType(Enums::UnitMovementType type) {
  CoreCharacterController::UpdateMovementType(type);
}
void PlayerCharacterController::LimitMovement(float, float) {}
void PlayerCharacterController::UnlimitMovement() {}
void PlayerCharacterController::StartDrill() {}
void PlayerCharacterController::StopDrill() {}
void PlayerCharacterController::Die() {}
engine::Vec3 PlayerCharacterController::GetSplinePointPosition(int) const { return {}; }
void PlayerCharacterController::StopTrailsEffect() {}
void PlayerCharacterController::StopDustEffect() {}
void PlayerCharacterController::SwallowOnce(int) {}
void PlayerCharacterController::SwallowItem(int) {}
void PlayerCharacterController::Sacrifice(int) {}
void PlayerCharacterController::Grow(int) {}
void PlayerCharacterController::RimBlink() {}
void PlayerCharacterController::UpdateWorm() {}
void PlayerCharacterController::UpdateWormScale() {}
void PlayerCharacterController::UpdateTailLength() {}
void PlayerCharacterController::UpdateMidLength() {}
void PlayerCharacterController::UpdateNeckLength() {}
void PlayerCharacterController::PlayWictoryAnim() {}
engine::ParticleSystem* PlayerCharacterController::SpeedTrailsParticle() const { return nullptr; }
}  // namespace burrow::game
