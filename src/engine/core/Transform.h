#pragma once
// Position, rotation and scale of an object in a parent/child tree. World values are cached and
// recomputed lazily when this transform or an ancestor changes.
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"

namespace burrow::engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& GetGameObject() const { return *owner_; }

  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& position);
  void SetLocalRotation(const Quat& rotation);
  void SetLocalScale(const Vec3& scale);
  Vec3 LocalEulerAngles() const;  // each axis in [0, 360)
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& position);
  void SetRotation(const Quat& rotation);
  Vec3 EulerAngles() const;
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
  // Sets the local values so the world position, rotation and scale come out as given (the scale divided by
  // the parent's, axis by axis, where the parent's is not zero).
  void SetWorldPlacement(const Vec3& position, const Quat& rotation, const Vec3& scale);

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const;
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 RightDir() const { return Rotation() * Vec3(1, 0, 0); }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  // The same turn given as the rotation Euler(eulerDegrees) makes, for callers that turn by one amount often.
  void Rotate(const Quat& turn, Space space = Space::Self);

  Transform* Parent() const { return parent_; }
  // keepWorld: the world position, rotation and scale stay as they are and the local ones change.
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* Child(int index) const { return children_[static_cast<size_t>(index)]; }
  const std::vector<Transform*>& Children() const { return children_; }
  Transform* Find(std::string_view childName) const;  // direct children only
  bool IsChildOf(const Transform& ancestor) const;    // true for itself too
  int SiblingIndex() const;

  // Set by every change of this transform or an ancestor; whoever syncs (physics) clears it.
  bool HasChanged() const { return hasChanged_; }
  void ClearChanged() { hasChanged_ = false; }

 private:
  friend class ObjectStore;
  friend class Activation;
  friend class Destruction;
  void MarkDirty();
  void UpdateWorld() const;

  GameObject* owner_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
  mutable Mat4 localToWorld_{1.f};
  mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable Mat4 worldToLocal_{1.f};  // inverse of localToWorld_ when inverseDirty_ is false
  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;
  bool hasChanged_ = true;
};

}  // namespace burrow::engine
