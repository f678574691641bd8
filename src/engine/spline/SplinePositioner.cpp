/*
 * Keeps an object's transform on one fraction of a spline. The setters and the late update all end
 * in Apply, which samples the spline, adds the motion and rotation offsets, scales by the sample
 * size and writes the transform. A remembered pose, placed_, lets Apply skip those writes when
 * nothing has changed.
 */
#include "engine/spline/SplinePositioner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

void SplinePositioner::Describe(TypeBuilder<SplinePositioner>& type) {
  type.Field("spline", &SplinePositioner::spline_)
      .Field("position", &SplinePositioner::position_, "fraction 0..1 of the spline, evenly per segment")
      .Field("motionOffset", &SplinePositioner::motionOffset_, "x sideways, y up, times the sample size")
      .Field("rotationOffset", &SplinePositioner::rotationOffset_, "Euler degrees after the spline's rotation")
      .Field("motionBaseScale", &SplinePositioner::motionBaseScale_, "local scale at sample size 1");
}

// Passing the stored fraction back through its setter clamps it, so 1.5 becomes 1, and places the
// object at once.
void SplinePositioner::OnCreate() {
  SetPosition(position_);
}

void SplinePositioner::OnLateUpdate() {
  Apply();
}

void SplinePositioner::SetSpline(Spline* spline) {
  spline_ = spline;
  Apply();
}

void SplinePositioner::SetPosition(double percent) {
  position_ = percent > 0.0 ? (percent < 1.0 ? static_cast<float>(percent) : 1.f) : 0.f;  // NaN reads as the start
  Apply();
}

void SplinePositioner::SetMotionOffset(const Vec2& offset) {
  motionOffset_ = offset;
  Apply();
}

void SplinePositioner::SetRotationOffset(const Vec3& eulerDegrees) {
  rotationOffset_ = eulerDegrees;
  Apply();
}

void SplinePositioner::SetMotionBaseScale(const Vec3& scale) {
  motionBaseScale_ = scale;
  Apply();
}

void SplinePositioner::Apply() {
  Spline* spline = GetSpline();
  // Without a spline the object stays where it is.
  if (!spline) return;
  SplineSample sample = spline->Evaluate(position_);
  Vec3 position = MotionPosition(sample, motionOffset_);
  Quat rotation = MotionRotation(sample, offsetTurn_.Of(rotationOffset_));
  // A base scale of 2 at a sample size of 0.5 gives a local scale of 1.
  Vec3 scale = motionBaseScale_ * sample.size;
  Transform& transform = GetTransform();
  // This runs every late update, so a pose that already holds costs no transform writes.
  if (placed_.Holds(transform, position, rotation, scale)) return;
  transform.SetPositionAndRotation(position, rotation);
  transform.SetLocalScale(scale);
  placed_.Remember(transform, position, rotation, scale);
}

}  // namespace burrow::engine
