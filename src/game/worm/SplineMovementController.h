#pragma once
// Drives a character's spline follower: places it at a start point, holds the requested speed until the
// run starts, then applies speeds and the travel direction.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Spline;
class SplineFollower;
}  // namespace burrow::engine

namespace burrow::game {

class CoreCharacterController;

class SplineMovementController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SplineMovementController>& type);

  // Stands the character `forwardPositionOffset` world units along `spline`, shifted sideways by
  // `sidePositionOffset`, at speed 0 until Activate.
  void Initialize(engine::SplineFollower* follower, engine::Spline* spline, float forwardPositionOffset,
                  float sidePositionOffset);
  // Applies the last queued speed; direction, rotation offset and extra speed stay as they are.
  void Activate();
  // Before Activate this only queues `speed`.
  void SetSpeed(float speed, bool forward, bool applyExtraSpeed);
  // Takes effect at the next SetSpeed that asks for extra speed.
  void SetExtraSpeed(float speed) { _extraSpeed = speed; }

  engine::Vec2 GetMotionOffset() const;
  void SetMotionOffset(const engine::Vec3& offset);  // z is ignored
  void DeactivateSplineFollow();
  void ActivateSplineFollow();
  double GetCurrentSplinePosition() const;
  void SetCoreCharacterController(CoreCharacterController* character);
  CoreCharacterController* GetCoreCharacterController() const;
  float GetFollowSpeed() const;
  engine::SplineFollower* GetFollower() const;

  float QueuedSpeed() const { return _queuedSpeed; }
  float ExtraSpeed() const { return _extraSpeed; }
  bool IsStarted() const { return _isStarted; }

 private:
  engine::Ref<engine::SplineFollower> _splineFollower{};
  float _queuedSpeed = 0.f;
  bool _isStarted = false;
  float _extraSpeed = 0.f;
  engine::Ref<CoreCharacterController> coreCharacterController_{};
};

}  // namespace burrow::game
