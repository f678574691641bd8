/*
 * Gathers the character's components at creation and passes placement, start and speed changes on
 * to its movement controller. OnCreate has to run first, because Initialize hands over the
 * follower found there and StartMovement activates the controller found there. MaxSpeed is passed
 * on at creation and again after an upgrade. Delayed actions run as sequences started on this
 * behaviour.
 */
#include "game/worm/CoreCharacterController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/spline/SplineFollower.h"
#include "game/progress/PlayerData.h"
#include "game/units/StickmanAnimationsController.h"
#include "game/units/StickmanBodyCustomizer.h"
#include "game/units/StickmanTextController.h"
#include "game/worm/SplineMovementController.h"

namespace burrow::game {

void CoreCharacterController::Describe(engine::TypeBuilder<CoreCharacterController>& type) {
  // At 0 or below a character never reaches the end of its track.
  type.Field("MaxSpeed", &CoreCharacterController::MaxSpeed, "world units per second along the spline",
             engine::Range(1, kFastestRunSpeed));
}

void CoreCharacterController::OnCreate() {
  _isInterractionsEnabled = true;
  engine::GameObject& object = GetGameObject();
  // The follower and the movement controller must sit on this very object; the stickman parts may
  // be anywhere below it.
  _splineFollower = object.GetComponent<engine::SplineFollower>();
  splineMovementController_ = object.GetComponent<SplineMovementController>();
  // The children are not marked active yet while the root is being created, so look at all of them.
  stickmanBodyCustomizer_ = object.GetComponentInChildren<StickmanBodyCustomizer>(true);
  animationsController_ = object.GetComponentInChildren<StickmanAnimationsController>(true);
  stickmanTextController_ = object.GetComponentInChildren<StickmanTextController>(true);
  // Takes MaxSpeed as it stands now, so a subclass with another default sets it in its
  // constructor, as PlayerCharacterController does.
  if (SplineMovementController* movement = splineMovementController_.Get()) {
    movement->SetSpeed(MaxSpeed, true, false);  // not started yet: only queued
    movement->SetCoreCharacterController(this);
  }
}

void CoreCharacterController::Initialize(engine::Spline* spline, float forwardPosOffset, float sidePosOffset,
                                         std::optional<engine::Color> /*color*/) {
  if (SplineMovementController* movement = splineMovementController_.Get())
    movement->Initialize(_splineFollower.Get(), spline, forwardPosOffset, sidePosOffset);
}

// The flag is set even without a movement controller; PlayerCharacterController::OnUpdate does
// nothing until it is true.
void CoreCharacterController::StartMovement() {
  _isMoving = true;
  if (SplineMovementController* movement = splineMovementController_.Get()) movement->Activate();
}

// Multiplies MaxSpeed in place, so a second call would multiply the result again. A multiplier of
// 1.5 turns 5 into 7.5, while 50 would give 75 and is cut to 60. Without player data the speed
// stays and is just passed on again.
void CoreCharacterController::ApplyUpgradeMultipliers() {
  if (PlayerData* player = PlayerData::Instance())
    MaxSpeed = std::min(MaxSpeed * player->GetUpgradeMultiplier(Enums::UpgradeItem::Speed), kFastestRunSpeed);
  if (SplineMovementController* movement = splineMovementController_.Get()) movement->SetSpeed(MaxSpeed, true, false);
}

void CoreCharacterController::DoAfterDelay(float delay, std::function<void()> action) {
  StartSequence(DelayedAction(delay, std::move(action)));
}

// Both parameters are taken by value so that they live in the coroutine across the wait; a
// reference could dangle by then.
engine::Sequence CoreCharacterController::DelayedAction(float delay, std::function<void()> action) {
  co_await engine::WaitSeconds(delay);
  // Calling an empty std::function would throw.
  if (action) action();
}

SplineMovementController* CoreCharacterController::GetSplineMovementController() const {
  return splineMovementController_.Get();
}

// Later calls act on the new controller, but unlike in OnCreate it receives neither MaxSpeed nor
// the link back to this character here.
void CoreCharacterController::SetSplineMovementController(SplineMovementController* controller) {
  splineMovementController_ = controller;
}

StickmanBodyCustomizer* CoreCharacterController::GetStickmanBodyCustomizer() const {
  return stickmanBodyCustomizer_.Get();
}

void CoreCharacterController::SetStickmanBodyCustomizer(StickmanBodyCustomizer* customizer) {
  stickmanBodyCustomizer_ = customizer;
}

StickmanAnimationsController* CoreCharacterController::GetAnimationsController() const {
  return animationsController_.Get();
}

void CoreCharacterController::SetAnimationsController(StickmanAnimationsController* controller) {
  animationsController_ = controller;
}

StickmanTextController* CoreCharacterController::GetStickmanTextController() const {
  return stickmanTextController_.Get();
}

void CoreCharacterController::SetStickmanTextController(StickmanTextController* controller) {
  stickmanTextController_ = controller;
}

}  // namespace burrow::game
