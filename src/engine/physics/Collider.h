#pragma once
// Base of the sphere, box and mesh colliders. An enabled collider on an active object takes part in
// physics; a trigger reports other colliders entering and leaving it through OnTriggerEnter / OnTriggerExit
// on every behaviour of both objects, after each physics step.
#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Bounds.h"

namespace burrow::platform {
struct BulletShape;
}

namespace burrow::engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
 public:
  static void Describe(TypeBuilder<Collider>& type);

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Offset of the shape in the object's local space (scaled with it).
  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center);

  // The nearest active, enabled rigid body on this object or its ancestors; null when none.
  Rigidbody* AttachedRigidbody() const;
  // The world-space box around the shape as it stands now (scale and rotation applied).
  virtual Bounds WorldBounds() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Subclasses call this whenever their shape's data changes.
  void ShapeChanged();

  // The shape for Bullet with `scale` (the object's world scale) applied; centre not included.
  virtual void FillShape(platform::BulletShape& shape, const Vec3& scale) const = 0;

 private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  Vec3 center_{0.f};
  PhysicsWorld* physics_ = nullptr;  // set while registered
  int physicsEntry_ = -1;
};

}  // namespace burrow::engine
