/*
 * Turns local position, rotation and scale into world values through the chain of parents, and
 * converts world values from callers back into local ones. Setters store local values and mark the
 * whole subtree stale; getters rebuild the cached matrix and rotation on the next read, parents
 * first. World-space setters convert through the parent's values, not this transform's own cache.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace burrow::engine {

// Recurses even into children that are already stale. hasChanged_ and worldDirty_ are cleared
// separately, so stopping at a stale child could leave descendants whose hasChanged_ was cleared
// without notice of this change.
void Transform::MarkDirty() {
  hasChanged_ = true;
  worldDirty_ = true;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  // Scale applies first, then rotation, then translation: with position x 5, scale 2 and no
  // rotation, local x 1 lands at 2 + 5 = 7.
  Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.f), localScale_);
  if (parent_) {
    localToWorld_ = parent_->LocalToWorld() * local;
    // Kept apart from the matrix, whose axes also carry scale; normalizing stops rounding error
    // from growing down the chain.
    worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
  inverseDirty_ = true;
}

void Transform::SetLocalPosition(const Vec3& position) {
  localPosition_ = position;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& rotation) {
  localRotation_ = glm::normalize(rotation);
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& scale) {
  localScale_ = scale;
  MarkDirty();
}

Vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation_); }

const Mat4& Transform::LocalToWorld() const {
  UpdateWorld();
  return localToWorld_;
}

Mat4 Transform::WorldToLocal() const {
  // Must come before the test below, since refreshing the matrix is what sets inverseDirty_.
  const Mat4& localToWorld = LocalToWorld();
  // Children placed in world space ask their parent for this once each, usually with the parent unmoved.
  if (inverseDirty_) {
    worldToLocal_ = glm::inverse(localToWorld);
    inverseDirty_ = false;
  }
  return worldToLocal_;
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

// Multiplies scales axis by axis up to the root, uncached and ignoring rotation, so a child
// rotated under an unevenly scaled parent gets an approximation.
Vec3 Transform::LossyScale() const {
  if (!parent_) return localScale_;
  return parent_->LossyScale() * localScale_;
}

Vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }

void Transform::SetPosition(const Vec3& position) {
  if (parent_) {
    // With an unrotated parent at x 10 and scale 2, world x 16 becomes local (16 - 10) / 2 = 3.
    localPosition_ = Vec3(parent_->WorldToLocal() * Vec4(position, 1.f));
  } else {
    localPosition_ = position;
  }
  MarkDirty();
}

void Transform::SetRotation(const Quat& rotation) {
  if (parent_) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * rotation);
  } else {
    localRotation_ = glm::normalize(rotation);
  }
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  // SetRotation then SetPosition, with the subtree marked once: neither reads anything this transform changes.
  if (parent_) {
    localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * rotation);
    localPosition_ = Vec3(parent_->WorldToLocal() * Vec4(position, 1.f));
  } else {
    localRotation_ = glm::normalize(rotation);
    localPosition_ = position;
  }
  MarkDirty();
}

void Transform::SetWorldPlacement(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  if (parent_) {
    localPosition_ = Vec3(parent_->WorldToLocal() * Vec4(position, 1.f));
    localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * rotation);
    const Vec3 parentScale = parent_->LossyScale();
    // World scale 6 under a parent scale of 2 gives 3; where the parent's axis is zero the given
    // value is stored undivided.
    localScale_ = Vec3(parentScale.x != 0.f ? scale.x / parentScale.x : scale.x,
                       parentScale.y != 0.f ? scale.y / parentScale.y : scale.y,
                       parentScale.z != 0.f ? scale.z / parentScale.z : scale.z);
  } else {
    localPosition_ = position;
    localRotation_ = rotation;
    localScale_ = scale;
  }
  MarkDirty();
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1.f)); }

Vec3 Transform::InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

void Transform::Translate(const Vec3& delta, Space space) {
  if (space == Space::Self) {
    SetPosition(Position() + Rotation() * delta);
  } else {
    SetPosition(Position() + delta);
  }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) { Rotate(Euler(eulerDegrees), space); }

void Transform::Rotate(const Quat& delta, Space space) {
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the World case multiplies on the
    // left to turn about the world's.
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * Rotation());
  }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  owner_->GetWorld().Reparent(*owner_, parent ? &parent->GetGameObject() : nullptr, keepWorld);
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* child : children_)
    if (child->GetGameObject().Name() == childName) return child;
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::SiblingIndex() const {
  // A root answers 0, the same as a first child.
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

}  // namespace burrow::engine
