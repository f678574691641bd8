#pragma once
// The camera rig: follows the worm's spline follower (heading about the vertical only), optionally the
// head sideways, and eases the camera inside the rig to its offset; a finish mode swings it to a side view.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "game/shared/Enums.h"

namespace burrow::engine {
class Camera;
class Spline;
class SplineFollower;
}  // namespace burrow::engine

namespace burrow::game {

class SplineFollowCamera : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SplineFollowCamera>& type);

  // Rates are fractions of the remaining distance per second; rate x frame time >= 1 snaps.
  engine::Ref<engine::SplineFollower> TargetFollower{};
  float RotationSmoothSpeed = 5.f;
  engine::Ref<engine::Spline> TargetSpline{};  // the worm's own spline; point 0 is the head
  bool SmoothX = false;
  float OffsetRotationSmoothSpeed = 5.f;
  float OffsetTranslateSmoothSpeed = 5.f;

  // Takes the first camera among the descendants; its local position becomes the run-mode offset.
  void OnCreate() override;
  // The follow step: late, so it sees where the frame's movement left the worm.
  void OnLateUpdate() override;

  // Finish enters the finish mode (faster rates, side view); there is no way back.
  void SwitchMode(Enums::UnitMovementType movementType);
  engine::Camera* GetCamera() const;
  // Leaves rig and camera where they are, a glide in progress included; for good.
  void StopFollow() { _isFollowing = false; }

  bool IsFollowing() const { return _isFollowing; }
  engine::Vec3 TargetOffset() const { return _targetOffset; }
  std::optional<engine::Quat> TargetOffsetRotation() const { return _targetOffsetRotation; }

  static constexpr float kSideLimit = 2.f;  // the rig's world x stays within +-this while following the head

 private:
  engine::Ref<engine::Camera> _camera{};
  bool _isFollowing = true;
  engine::Vec3 _finishTargetOffset{26.f, 15.f, -7.f};
  engine::Quat _finishTargetRotation = engine::Euler(19.f, -58.f, 0.f);
  engine::Vec3 _targetOffset{0.f};
  std::optional<engine::Quat> _targetOffsetRotation{};
};

}  // namespace burrow::game
