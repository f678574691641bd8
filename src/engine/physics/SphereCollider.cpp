/*
 * Gives a sphere its world radius, using one scale rule for both the query bounds and the Bullet
 * shape so that the two agree.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "platform/BulletWorld.h"

namespace burrow::engine {
namespace {
float LargestAxis(const Vec3& scale) {
  // fabs lets a mirrored axis count by its size: scale (1, -3, 2) gives 3, so radius 0.5 becomes
  // 1.5.
  return std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}
}  // namespace

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
  type.Inherit<Collider>();
  type.Field("radius", &SphereCollider::radius_, "local units, scaled by the largest world scale axis", AtLeast(0));
}

void SphereCollider::SetRadius(float radius) {
  // An unchanged radius returns early, so ShapeChanged runs only for a real change.
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

Bounds SphereCollider::WorldBounds() const {
  const Transform& t = GetTransform();
  float r = std::fabs(radius_) * LargestAxis(t.LossyScale());
  return Bounds{t.TransformPoint(Center()), Vec3(r)};
}

void SphereCollider::FillShape(platform::BulletShape& shape, const Vec3& scale) const {
  shape.kind = platform::BulletShape::Kind::Sphere;
  shape.radius = std::fabs(radius_) * LargestAxis(scale);
}

}  // namespace burrow::engine
