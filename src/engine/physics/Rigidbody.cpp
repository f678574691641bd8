/*
 * Keeps a body's settings, velocity and gathered force, and registers with the world's physics
 * system while enabled. Changed settings mark the body for a rebuild at the next step; setting an
 * equal value costs nothing. Forces add up in pendingForce_ until that step consumes them.
 */
#include "engine/physics/Rigidbody.h"

#include <cassert>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace burrow::engine {

void Rigidbody::Describe(TypeBuilder<Rigidbody>& type) {
  type.Field("mass", &Rigidbody::mass_, "kilograms");
  type.Field("useGravity", &Rigidbody::useGravity_);
  type.Field("isKinematic", &Rigidbody::isKinematic_, "moved by game code, not by physics");
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(GetWorld()).Register(*this); }

void Rigidbody::OnDisable() {
  // physics_ is null if the physics system was destroyed first.
  if (physics_) physics_->Unregister(*this);
}

void Rigidbody::SetMass(float mass) {
  assert(mass > 0.f && "mass must be positive");
  if (mass_ == mass) return;
  mass_ = mass;
  Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity_ == useGravity) return;
  useGravity_ = useGravity;
  Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  Changed();
}

Vec3 Rigidbody::Velocity() const { return physics_ ? physics_->BodyVelocity(*this) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& velocity) {
  velocity_ = velocity;
  if (physics_) physics_->SetBodyVelocity(*this, velocity);
}

void Rigidbody::AddForce(const Vec3& force) {
  if (isKinematic_) return;
  pendingForce_ += force;
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius) {
  if (isKinematic_) return;
  Vec3 away = GetTransform().Position() - centre;
  float distance = glm::length(away);
  float falloff = 1.f;
  // A radius of zero or less means full force at any distance. Otherwise the force fades linearly:
  // force 100, radius 10 and distance 4 give 60.
  if (radius > 0.f) {
    if (distance >= radius) return;
    falloff = 1.f - distance / radius;
  }
  // At the centre itself there is no direction to normalise, so the push goes straight up instead
  // of dividing by zero.
  Vec3 direction = distance > 1e-6f ? away / distance : Vec3(0.f, 1.f, 0.f);
  pendingForce_ += direction * (force * falloff);
}

void Rigidbody::Changed() {
  if (physics_) physics_->BodyChanged(*this);
}

}  // namespace burrow::engine
