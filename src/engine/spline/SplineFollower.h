#pragma once
// Moves its object along a spline at a follow speed, with a sideways/up offset and a rotation offset.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineMotion.h"
#include "engine/spline/SplinePath.h"

namespace burrow::engine {

template <class T>
class TypeBuilder;

class SplineFollower : public Behaviour {
 public:
  enum class Direction { Forward, Backward };

  static void Describe(TypeBuilder<SplineFollower>& type);

  // Applies the start position (when a spline is set) and places the object.
  void OnCreate() override;
  // While following: walk speed x frame time along the arc in the current direction, clamped at the
  // ends, then place the object (also at speed 0).
  void OnUpdate() override;

  Spline* GetSpline() const { return spline_.Get(); }
  // Keeps the current fraction; a start position not yet applied is applied now.
  void SetSpline(Spline* spline);

  float FollowSpeed() const { return followSpeed_; }
  void SetFollowSpeed(float speed);  // world units per second; negative reads as 0
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction direction) { direction_ = direction; }

  // A fraction of the spline's length (arc length, unlike SetPercent), so startPosition * Length()
  // world units from the first point. Setting it moves the follower there at once.
  float StartPosition() const { return startPosition_; }
  void SetStartPosition(float fraction);

  // Off: the follower neither moves nor places its object, which keeps its place; on: placed at once.
  bool Follow() const { return follow_; }
  void SetFollow(bool follow);

  Vec2 MotionOffset() const { return motionOffset_; }
  void SetMotionOffset(const Vec2& offset);
  Vec3 RotationOffset() const { return rotationOffset_; }
  void SetRotationOffset(const Vec3& eulerDegrees);

  // The current sample on the curve, in world space, before the motion offsets; percent is the
  // spline fraction (evenly per segment). Without a spline: the object's own pose at the fraction.
  SplineSample Result() const;
  double Percent() const { return percent_; }
  // Clamped to 0..1; places the object when following.
  void SetPercent(double percent);

  // World units between two fractions of the followed spline; 0 without a spline.
  double CalculateLength(double from = 0.0, double to = 1.0) const;
  // Rebuilds the spline's samples now and places the object, so lengths and placement hold this frame.
  void Rebuild();

 private:
  void ApplyStartPosition();
  void Place();

  Ref<Spline> spline_{};
  float followSpeed_ = 0.f;
  Direction direction_ = Direction::Forward;
  float startPosition_ = 0.f;
  bool follow_ = true;
  Vec2 motionOffset_{0.f};    // x sideways, y up, times the sample size
  Vec3 rotationOffset_{0.f};  // Euler degrees, after the sample rotation

  double percent_ = 0.0;
  bool startPending_ = true;
  PlacedPose placed_{};
  OffsetTurn offsetTurn_{};
};

}  // namespace burrow::engine
