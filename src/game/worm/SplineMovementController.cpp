/*
 * Forwards speed, direction and offset requests to a spline follower that Initialize supplies and
 * puts in place. A started flag splits the life of the controller in two: before Activate a speed
 * is only remembered, afterwards it reaches the follower at once. The follower is looked up
 * through its reference on each later call, and without one the setters do nothing to it and the
 * getters return zero or null.
 */
#include "game/worm/SplineMovementController.h"

#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "game/worm/CoreCharacterController.h"

namespace burrow::game {

using engine::SplineFollower;

void SplineMovementController::Describe(engine::TypeBuilder<SplineMovementController>&) {}

// The follower must not be null, as it is used here without a test.
void SplineMovementController::Initialize(SplineFollower* follower, engine::Spline* spline,
                                          float forwardPositionOffset, float sidePositionOffset) {
  _splineFollower = follower;
  follower->SetSpline(spline);
  follower->Rebuild();  // samples and length must hold in this frame
  auto length = static_cast<float>(follower->CalculateLength(0.0, 1.0));
  // The start position is a fraction of the spline's length: 5 units along a 200-unit spline give
  // 0.025. A spline of zero length starts at 0 to avoid the division.
  follower->SetStartPosition(length > 0.f ? forwardPositionOffset / length : 0.f);
  // The side shift is added to the offset already present, so a repeated call with the same
  // follower shifts it again.
  follower->SetMotionOffset(follower->MotionOffset() + engine::Vec2(sidePositionOffset, 0.f));
  follower->SetFollow(true);
  follower->SetFollowSpeed(0.f);
}

void SplineMovementController::Activate() {
  _isStarted = true;
  if (SplineFollower* follower = _splineFollower.Get()) follower->SetFollowSpeed(_queuedSpeed);
}

void SplineMovementController::SetSpeed(float speed, bool forward, bool applyExtraSpeed) {
  // The queue holds the base speed without the extra part, and it is updated after the start too.
  _queuedSpeed = speed;
  if (!_isStarted) return;
  SplineFollower* follower = _splineFollower.Get();
  if (!follower) return;
  // With an extra speed of 3, a request for 10 sets 13 if the extra is asked for and 10 if not.
  float followSpeed = applyExtraSpeed ? speed + _extraSpeed : speed;
  follower->SetFollowSpeed(followSpeed);
  if (forward) {
    // Clears the half turn left by a backward run.
    follower->SetRotationOffset({0.f, 0.f, 0.f});
    follower->SetDirection(SplineFollower::Direction::Forward);
  } else {
    follower->SetRotationOffset({0.f, 180.f, 0.f});  // face the way it runs
    follower->SetDirection(SplineFollower::Direction::Backward);
  }
}

engine::Vec2 SplineMovementController::GetMotionOffset() const {
  SplineFollower* follower = _splineFollower.Get();
  return follower ? follower->MotionOffset() : engine::Vec2(0.f);
}

// Replaces the whole offset, including the side shift made by Initialize.
void SplineMovementController::SetMotionOffset(const engine::Vec3& offset) {
  if (SplineFollower* follower = _splineFollower.Get()) follower->SetMotionOffset({offset.x, offset.y});
}

void SplineMovementController::DeactivateSplineFollow() {
  if (SplineFollower* follower = _splineFollower.Get()) follower->SetFollow(false);
}

void SplineMovementController::ActivateSplineFollow() {
  if (SplineFollower* follower = _splineFollower.Get()) follower->SetFollow(true);
}

double SplineMovementController::GetCurrentSplinePosition() const {
  SplineFollower* follower = _splineFollower.Get();
  return follower ? follower->Percent() : 0.0;
}

void SplineMovementController::SetCoreCharacterController(CoreCharacterController* character) {
  coreCharacterController_ = character;
}

CoreCharacterController* SplineMovementController::GetCoreCharacterController() const {
  return coreCharacterController_.Get();
}

// Reads the follower itself, so extra speed is included, unlike in QueuedSpeed.
float SplineMovementController::GetFollowSpeed() const {
  SplineFollower* follower = _splineFollower.Get();
  return follower ? follower->FollowSpeed() : 0.f;
}

SplineFollower* SplineMovementController::GetFollower() const { return _splineFollower.Get(); }

}  // namespace burrow::game
