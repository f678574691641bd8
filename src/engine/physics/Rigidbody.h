#pragma once
// A body simulated by physics: gravity, velocity, forces. Its object's colliders (non-trigger) give its
// shape; after every physics step the body's pose is written to the object's transform. A kinematic body
// is moved by game code like any other collider.
#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

class PhysicsWorld;

class Rigidbody : public Behaviour {
 public:
  static void Describe(TypeBuilder<Rigidbody>& type);

  float Mass() const { return mass_; }  // kilograms
  void SetMass(float mass);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);

  // Metres per second. On a kinematic or unregistered body this is only the stored value.
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);

  // A force in newtons applied over the next fixed step. Ignored on a kinematic body.
  void AddForce(const Vec3& force);
  // Pushes away from `centre` with `force` at the centre falling off linearly to 0 at `radius`, applied
  // over the next fixed step; nothing beyond the radius. Distance is measured to the body's position.
  // A radius <= 0 means no fall-off. At the centre itself the push goes up.
  void AddExplosionForce(float force, const Vec3& centre, float radius);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Changed();

  float mass_ = 1.f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  Vec3 velocity_{0.f};
  Vec3 pendingForce_{0.f};
  PhysicsWorld* physics_ = nullptr;  // set while registered
  int physicsBody_ = -1;
};

}  // namespace burrow::engine
