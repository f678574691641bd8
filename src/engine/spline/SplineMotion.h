#pragma once
// Placement of an object relative to a spline sample, shared by followers and positioners.
#include "engine/core/Maths.h"
#include "engine/spline/SplinePath.h"

namespace burrow::engine {

class Transform;

// offset.x along the sample's right and offset.y along its up, both times the sample's size.
Vec3 MotionPosition(const SplineSample& sample, const Vec2& offset);
// The sample's rotation, then the Euler offset (degrees) on top of it.
Quat MotionRotation(const SplineSample& sample, const Vec3& rotationOffset);
// The same with the offset already made a turn (see OffsetTurn).
Quat MotionRotation(const SplineSample& sample, const Quat& offsetTurn);

// An Euler offset as a turn, worked out again only when the offset's bits change: followers place their
// object every frame, nearly always with the same offset.
class OffsetTurn {
 public:
  const Quat& Of(const Vec3& eulerDegrees);

 private:
  bool valid_ = false;
  Vec3 degrees_{0.f};
  Quat turn_{1.f, 0.f, 0.f, 0.f};
};

// The last pose written to a transform, so an unchanged placement can be skipped: the transform
// normalises what it is given, so comparing the wanted pose with its read-back would never match.
struct PlacedPose {
  bool valid = false;
  Vec3 wantedPosition{0.f};
  Quat wantedRotation{1.f, 0.f, 0.f, 0.f};
  Vec3 wantedScale{1.f};
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  Vec3 scale{1.f};

  // True when the same pose was written last time and nothing has moved the object since.
  bool Holds(const Transform& transform, const Vec3& position, const Quat& rotation,
             const Vec3& scale = Vec3(1.f)) const;
  void Remember(const Transform& transform, const Vec3& position, const Quat& rotation, const Vec3& scale = Vec3(1.f));
};

}  // namespace burrow::engine
