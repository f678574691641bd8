#pragma once
// Holds its object at one fraction of a spline, offset like a follower and scaled by the sample size.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMotion.h"

namespace burrow::engine {

template <class T>
class TypeBuilder;

class SplinePositioner : public Behaviour {
 public:
  static void Describe(TypeBuilder<SplinePositioner>& type);

  void OnCreate() override;
  // Late, so the pose includes whatever moved the spline's points during this frame's updates.
  void OnLateUpdate() override;

  Spline* GetSpline() const { return spline_.Get(); }
  void SetSpline(Spline* spline);
  // Fraction of the spline, evenly per segment like SplineFollower::SetPercent; clamped to 0..1.
  double Position() const { return position_; }
  void SetPosition(double percent);
  Vec2 MotionOffset() const { return motionOffset_; }
  void SetMotionOffset(const Vec2& offset);
  Vec3 RotationOffset() const { return rotationOffset_; }
  void SetRotationOffset(const Vec3& eulerDegrees);
  // The object's local scale is this times the sample size.
  Vec3 MotionBaseScale() const { return motionBaseScale_; }
  void SetMotionBaseScale(const Vec3& scale);

  // Places the object now (the setters do this themselves).
  void Apply();

 private:
  Ref<Spline> spline_{};
  float position_ = 0.f;
  Vec2 motionOffset_{0.f};
  Vec3 rotationOffset_{0.f};
  Vec3 motionBaseScale_{1.f};
  PlacedPose placed_{};
  OffsetTurn offsetTurn_{};
};

}  // namespace burrow::engine
