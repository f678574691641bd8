/*
 * Moves its object along a spline, with percent_ as the record of how far it has come. Each update
 * turns speed and frame time into a distance, has the spline convert that to a new fraction, and
 * lets Place set the pose. The setters that affect the pose call Place too, so a change shows
 * without waiting for an update. A start position needs the spline's length, so startPending_
 * holds it back until there is a spline.
 */
#include "engine/spline/SplineFollower.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::engine {

namespace {

// NaN reads as the start.
double ClampFraction(double fraction) {
  if (!(fraction > 0.0)) return 0.0;
  return fraction < 1.0 ? fraction : 1.0;
}

}  // namespace

void SplineFollower::Describe(TypeBuilder<SplineFollower>& type) {
  type.Field("spline", &SplineFollower::spline_)
      .Field("followSpeed", &SplineFollower::followSpeed_, "world units per second, at least 0")
      .Field("direction", &SplineFollower::direction_, "Forward or Backward")
      .Field("startPosition", &SplineFollower::startPosition_, "fraction 0..1 of the spline's length")
      .Field("follow", &SplineFollower::follow_, "off: stays where it is")
      .Field("motionOffset", &SplineFollower::motionOffset_, "x sideways, y up, times the sample size")
      .Field("rotationOffset", &SplineFollower::rotationOffset_, "Euler degrees after the spline's rotation");
}

void SplineFollower::OnCreate() {
  // Values set through the described fields do not pass through the setters, so their limits are
  // applied here.
  followSpeed_ = std::max(followSpeed_, 0.f);
  startPosition_ = static_cast<float>(ClampFraction(startPosition_));
  if (GetSpline()) ApplyStartPosition();
  Place();
}

void SplineFollower::OnUpdate() {
  if (!follow_) return;
  Spline* spline = GetSpline();
  if (!spline) return;
  float distance = followSpeed_ * GetWorld().DeltaTime();
  // At 4 units per second, a frame of 0.25 s walks 1 unit. A distance of 0 leaves percent_ exactly
  // as it was.
  if (distance > 0.f) percent_ = spline->Travel(percent_, distance, direction_ == Direction::Forward);
  // Runs even when no distance was covered, since the spline itself may have moved or changed.
  Place();
}

void SplineFollower::SetSpline(Spline* spline) {
  spline_ = spline;
  // Only a start still waiting is applied; otherwise percent_ carries over to the new spline.
  if (spline && startPending_) ApplyStartPosition();
  Place();
}

void SplineFollower::SetFollowSpeed(float speed) {
  // The comparison also turns NaN into 0.
  followSpeed_ = speed > 0.f ? speed : 0.f;
}

void SplineFollower::SetStartPosition(float fraction) {
  startPosition_ = static_cast<float>(ClampFraction(fraction));
  startPending_ = true;
  if (GetSpline()) ApplyStartPosition();
  Place();
}

void SplineFollower::SetFollow(bool follow) {
  follow_ = follow;
  // Switching on puts the object on the spline at once; switching off leaves it where it is, as
  // Place then returns early.
  Place();
}

void SplineFollower::SetMotionOffset(const Vec2& offset) {
  motionOffset_ = offset;
  Place();
}

void SplineFollower::SetRotationOffset(const Vec3& eulerDegrees) {
  rotationOffset_ = eulerDegrees;
  Place();
}

// Gives the bare curve sample, without the motion and rotation offsets. With no spline, the
// object's own position and axes stand in.
SplineSample SplineFollower::Result() const {
  if (Spline* spline = GetSpline()) return spline->Evaluate(percent_);
  const Transform& transform = GetTransform();
  SplineSample sample;
  sample.position = transform.Position();
  sample.forward = transform.Forward();
  sample.up = transform.Up();
  sample.right = transform.RightDir();
  sample.percent = percent_;
  return sample;
}

void SplineFollower::SetPercent(double percent) {
  percent_ = ClampFraction(percent);
  // An explicit position cancels a waiting start, which would otherwise overwrite it at the next
  // SetSpline.
  startPending_ = false;
  Place();
}

double SplineFollower::CalculateLength(double from, double to) const {
  Spline* spline = GetSpline();
  return spline ? spline->CalculateLength(from, to) : 0.0;
}

void SplineFollower::Rebuild() {
  if (Spline* spline = GetSpline()) spline->Rebuild();
  Place();
}

// The ends are exact so that a start at the full length lands on fraction 1, not a hair before it.
void SplineFollower::ApplyStartPosition() {
  // Callers check that a spline exists; the middle branch below relies on it.
  Spline* spline = GetSpline();
  startPending_ = false;
  if (startPosition_ <= 0.f) {
    percent_ = 0.0;
  } else if (startPosition_ >= 1.f) {
    percent_ = 1.0;
  } else {
    // The start is a share of length, while percent_ is spread evenly per segment. On straight,
    // evenly paced segments of 5 and 15 units, a start of 0.5 walks 10 units, a third into the
    // second segment, so percent_ becomes about 0.67.
    percent_ = spline->Travel(0.0, static_cast<float>(startPosition_ * spline->Length()), true);
  }
}

// Skips unchanged poses so a follower standing still does not mark its subtree as moved every frame.
void SplineFollower::Place() {
  Spline* spline = GetSpline();
  if (!follow_ || !spline) return;
  SplineSample sample = spline->Evaluate(percent_);
  Vec3 position = MotionPosition(sample, motionOffset_);
  Quat rotation = MotionRotation(sample, offsetTurn_.Of(rotationOffset_));
  Transform& transform = GetTransform();
  if (placed_.Holds(transform, position, rotation)) return;
  transform.SetPositionAndRotation(position, rotation);
  placed_.Remember(transform, position, rotation);
}

}  // namespace burrow::engine
