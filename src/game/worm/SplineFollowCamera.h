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
  // A little lag rounds off the corners of the sampled track without letting the worm drift out of a
  // narrow portrait view on bends.
  float RotationSmoothSpeed = 6.f;
  engine::Ref<engine::Spline> TargetSpline{};  // the worm's own spline; point 0 is the head
  // A portrait view is only about 36 degrees wide: without following the head, a worm steered to the edge of
  // the track leaves the picture.
  bool SmoothX = true;
  float OffsetRotationSmoothSpeed = 5.f;
  float OffsetTranslateSmoothSpeed = 5.f;

  // The finish view: the camera's pose inside the rig once the worm reaches the finish (local position, and
  // rotation as Euler degrees). The scene tunes it so the worm and the blocks ahead of it fill the picture.
  engine::Vec3 _finishTargetOffset{26.f, 15.f, -7.f};
  engine::Vec3 _finishTargetRotation{19.f, -58.f, 0.f};

  static constexpr float kSideLimit = 2.f;       // the rig's world x stays within +-this while following the head
  static constexpr float kSideFollowRate = 10.f;  // per second, towards the head's x
  static constexpr float kFinishRotationSmoothSpeed = 20.f;
  static constexpr float kFinishOffsetSmoothSpeed = 5.f;  // both the camera's local rotation and position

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

 private:
  engine::Ref<engine::Camera> _camera{};
  bool _isFollowing = true;
  engine::Vec3 _targetOffset{0.f};
  std::optional<engine::Quat> _targetOffsetRotation{};
};

}  // namespace burrow::game
