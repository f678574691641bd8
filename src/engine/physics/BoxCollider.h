#pragma once
// A box around the collider's centre, turned with the object; its size is scaled by the world scale.
#include "engine/physics/Collider.h"

namespace burrow::engine {

class BoxCollider : public Collider {
 public:
  static void Describe(TypeBuilder<BoxCollider>& type);

  Vec3 Size() const { return size_; }
  void SetSize(const Vec3& size);  // may change at any time; takes effect at the next physics step

  Bounds WorldBounds() const override;

 protected:
  void FillShape(platform::BulletShape& shape, const Vec3& scale) const override;

 private:
  Vec3 size_{1.f};
};

}  // namespace burrow::engine
