#pragma once
// A sphere around the collider's centre; the radius is scaled by the largest axis of the world scale.
#include "engine/physics/Collider.h"

namespace burrow::engine {

class SphereCollider : public Collider {
 public:
  static void Describe(TypeBuilder<SphereCollider>& type);

  float Radius() const { return radius_; }
  void SetRadius(float radius);  // may change at any time; takes effect at the next physics step

  Bounds WorldBounds() const override;

 protected:
  void FillShape(platform::BulletShape& shape, const Vec3& scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace burrow::engine
