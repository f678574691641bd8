/*
 * Places a camera rig on the track sample of a spline follower once per late update, then eases
 * the camera's local pose inside that rig. The two layers are independent: the rig takes its place
 * and heading from the track, while the camera moves towards a stored target offset and, once one
 * is set, a target rotation. SwitchMode only replaces targets and rates, and the following updates
 * carry out the move.
 */
#include "game/worm/SplineFollowCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "game/shared/Lerp.h"

namespace burrow::game {

using engine::Quat;
using engine::Vec3;

void SplineFollowCamera::Describe(engine::TypeBuilder<SplineFollowCamera>& type) {
  type.Field("TargetFollower", &SplineFollowCamera::TargetFollower, "the worm's spline follower")
      .Field("RotationSmoothSpeed", &SplineFollowCamera::RotationSmoothSpeed, "rig turn rate, per second")
      .Field("TargetSpline", &SplineFollowCamera::TargetSpline, "the worm's own spline")
      .Field("SmoothX", &SplineFollowCamera::SmoothX, "follow the head sideways")
      .Field("OffsetRotationSmoothSpeed", &SplineFollowCamera::OffsetRotationSmoothSpeed,
             "camera local rotation rate, per second")
      .Field("OffsetTranslateSmoothSpeed", &SplineFollowCamera::OffsetTranslateSmoothSpeed,
             "camera local position rate, per second")
      .Field("_finishTargetOffset", &SplineFollowCamera::_finishTargetOffset, "camera local position at the finish")
      .Field("_finishTargetRotation", &SplineFollowCamera::_finishTargetRotation,
             "camera local rotation at the finish, Euler degrees");
  type.Method("StopFollow", &SplineFollowCamera::StopFollow);
}

void SplineFollowCamera::OnCreate() {
  // While a hierarchy is being switched on, the children are not yet active when this runs: look past that.
  _camera = GetGameObject().GetComponentInChildren<engine::Camera>(true);
  // The starting local position becomes the target, so the easing leaves the camera in place until
  // the target changes.
  if (engine::Camera* camera = _camera.Get()) _targetOffset = camera->GetTransform().LocalPosition();
}

void SplineFollowCamera::OnLateUpdate() {
  if (!_isFollowing) return;
  engine::SplineFollower* follower = TargetFollower.Get();
  if (!follower) return;
  float dt = GetWorld().DeltaTime();
  engine::SplineSample result = follower->Result();

  // Climbs and banks of the track would tilt the view; only the heading is followed.
  Quat heading = engine::Euler(0.f, engine::ToEuler(result.Rotation()).y, 0.f);

  engine::Transform& rig = GetTransform();
  float x = result.position.x;
  if (SmoothX) {
    float headX = x;
    // Without a spline the follower's own x serves as the goal.
    if (engine::Spline* spline = TargetSpline.Get()) headX = spline->GetPoint(0, engine::Spline::Space::World).position.x;
    // The lerp starts from the rig's current x, so the lag carries over between frames. A 0.02 s
    // frame closes 0.2 of the gap: from 0 towards a head at 1, the rig moves to 0.2.
    x = Lerp(rig.Position().x, headX, dt * kSideFollowRate);
    x = engine::Clamp(x, -kSideLimit, kSideLimit);
  }
  rig.SetRotation(Lerp(rig.Rotation(), heading, RotationSmoothSpeed * dt));
  // Height and depth are copied without lag; only the sideways position and the heading are eased.
  rig.SetPosition(Vec3(x, result.position.y, result.position.z));

  engine::Camera* camera = _camera.Get();
  if (!camera) return;
  engine::Transform& view = camera->GetTransform();
  // The optional stays empty until the finish mode, which leaves the camera's local rotation
  // untouched during the run.
  if (_targetOffsetRotation)
    view.SetLocalRotation(Lerp(view.LocalRotation(), *_targetOffsetRotation, OffsetRotationSmoothSpeed * dt));
  Vec3 current = view.LocalPosition();
  // The clamp prevents overshoot on a long frame: rate 5 over 0.3 s gives 1.5, which becomes 1 and
  // lands exactly on the target.
  view.SetLocalPosition(current + (_targetOffset - current) * engine::Clamp01(OffsetTranslateSmoothSpeed * dt));
}

void SplineFollowCamera::SwitchMode(Enums::UnitMovementType movementType) {
  if (movementType != Enums::UnitMovementType::Finish) return;
  // These assignments overwrite the configured run rates. The finish pose is read here, so later
  // edits to its fields have no effect until another Finish call.
  RotationSmoothSpeed = kFinishRotationSmoothSpeed;
  OffsetRotationSmoothSpeed = kFinishOffsetSmoothSpeed;
  OffsetTranslateSmoothSpeed = kFinishOffsetSmoothSpeed;
  _targetOffset = _finishTargetOffset;
  _targetOffsetRotation = engine::Euler(_finishTargetRotation);
}

engine::Camera* SplineFollowCamera::GetCamera() const { return _camera.Get(); }

}  // namespace burrow::game
