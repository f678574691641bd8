/*
 * Ties a collider to its world's physics: enabling registers it, disabling unregisters it, and
 * setters report real changes in between. While it is unregistered physics_ is null, so setters
 * just store the value.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace burrow::engine {

void Collider::Describe(TypeBuilder<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger_, "reports other colliders entering and leaving instead of colliding");
  type.Field("center", &Collider::center_, "offset of the shape in the object's local space");
}

void Collider::OnEnable() { PhysicsWorld::Of(GetWorld()).Register(*this); }

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again costs the physics world no update.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (physics_) physics_->FlagsChanged(*this);
}

void Collider::SetCenter(const Vec3& center) {
  if (center_ == center) return;
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (physics_) physics_->ShapeChanged(*this);
}

// Walks from this object up to the root and takes the first body that is active and enabled. A
// disabled body on this object is passed over, so an enabled one on the parent is returned
// instead.
Rigidbody* Collider::AttachedRigidbody() const {
  for (Transform* t = &GetTransform(); t; t = t->Parent())
    for (const auto& component : t->GetGameObject().Components())
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->IsActiveAndEnabled()) return body;
  return nullptr;
}

}  // namespace burrow::engine
