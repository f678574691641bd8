/*
 * Holds the box's size and hands it to Bullet as half extents. A new size goes through
 * ShapeChanged, which tells the physics world if the collider is registered; FillShape then
 * supplies the scaled shape.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"
#include "platform/BulletWorld.h"

namespace burrow::engine {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
  type.Inherit<Collider>();
  type.Field("size", &BoxCollider::size_, "full size along the local axes, scaled with the object", AtLeast(0));
}

void BoxCollider::SetSize(const Vec3& size) {
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

Bounds BoxCollider::WorldBounds() const {
  const Transform& t = GetTransform();
  Vec3 half = 0.5f * glm::abs(size_ * t.LossyScale());
  glm::mat3 turn = glm::mat3_cast(t.Rotation());
  Vec3 extents = glm::abs(turn[0]) * half.x + glm::abs(turn[1]) * half.y + glm::abs(turn[2]) * half.z;
  return Bounds{t.TransformPoint(Center()), extents};
}

void BoxCollider::FillShape(platform::BulletShape& shape, const Vec3& scale) const {
  shape.kind = platform::BulletShape::Kind::Box;
  // The absolute value keeps a mirroring scale from giving negative extents: size (2, 1, 1) at
  // scale (-3, 1, 1) gives (3, 0.5, 0.5).
  shape.halfExtents = 0.5f * glm::abs(size_ * scale);
}

}  // namespace burrow::engine
