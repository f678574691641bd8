/*
 * Turns a spline sample and its offsets into a pose, and remembers the last offset turn and
 * written pose so repeated work can be skipped.
 */
#include "engine/spline/SplineMotion.h"

#include <cstring>

#include "engine/core/Transform.h"

namespace burrow::engine {

Vec3 MotionPosition(const SplineSample& sample, const Vec2& offset) {
  // Size scales only the offset: (2, 1) at size 0.5 lands 1 along right and 0.5 along up.
  return sample.position + (sample.right * offset.x + sample.up * offset.y) * sample.size;
}

Quat MotionRotation(const SplineSample& sample, const Vec3& rotationOffset) {
  return MotionRotation(sample, Euler(rotationOffset));
}

// As the right-hand factor, the offset turns about the sample's own axes.
Quat MotionRotation(const SplineSample& sample, const Quat& offsetTurn) { return sample.Rotation() * offsetTurn; }

const Quat& OffsetTurn::Of(const Vec3& eulerDegrees) {
  // Comparing bytes lets a NaN offset match itself; == would recompute it on each call.
  if (!valid_ || std::memcmp(&degrees_, &eulerDegrees, sizeof(Vec3)) != 0) {
    valid_ = true;
    degrees_ = eulerDegrees;
    turn_ = Euler(eulerDegrees);
  }
  return turn_;
}

bool PlacedPose::Holds(const Transform& transform, const Vec3& wantPosition, const Quat& wantRotation,
                       const Vec3& wantScale) const {
  return valid && wantPosition == wantedPosition && wantRotation == wantedRotation && wantScale == wantedScale &&
         transform.Position() == position && transform.Rotation() == rotation && transform.LocalScale() == scale;
}

// Call after writing the pose: the read-back taken here is what Holds compares exactly.
void PlacedPose::Remember(const Transform& transform, const Vec3& wantPosition, const Quat& wantRotation,
                          const Vec3& wantScale) {
  valid = true;
  wantedPosition = wantPosition;
  wantedRotation = wantRotation;
  wantedScale = wantScale;
  position = transform.Position();
  rotation = transform.Rotation();
  scale = transform.LocalScale();
}

}  // namespace burrow::engine
