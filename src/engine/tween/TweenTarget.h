#pragma once
// What a tween animates, for Kill(target), IsTweening(target) and the liveness check before every update:
// a scene object (its transform), a component (UI rectangles and labels are behaviours), a shared object
// such as a material, a plain identity key, or nothing. Objects and components are targets in their own world.
#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"

namespace burrow::engine {

class Behaviour;
class GameObject;
class Transform;
class World;

class TweenTarget {
 public:
  enum class Kind : uint8_t { None, Object, Component, Shared, Key };

  TweenTarget() = default;
  // A transform and its object are one target.
  TweenTarget(const GameObject& object);  // NOLINT: objects convert to their target
  TweenTarget(const Transform& transform);  // NOLINT
  TweenTarget(const Behaviour& component);  // NOLINT
  // A shared object reads as gone once its last owner lets go.
  template <class T>
  TweenTarget(const std::shared_ptr<T>& shared)  // NOLINT
      : kind_(shared ? Kind::Shared : Kind::None), key_(shared.get()), shared_(shared) {}
  // An identity only: never reads as gone, so the caller keeps whatever the tween touches alive.
  static TweenTarget Key(const void* key);

  Kind GetKind() const { return kind_; }
  bool IsNone() const { return kind_ == Kind::None; }
  SlotId Id() const { return id_; }  // the slot of an Object or Component target
  World* GetWorld() const { return world_; }  // of an Object or Component target; null for the others
  // False once the object, component or shared object has gone; None and Key are always alive.
  bool IsAlive(const World& world) const;
  // The transform of an Object target that is alive, else null.
  Transform* GetTransform(const World& world) const;

  // Same thing animated (for shared objects: same object pointer).
  friend bool operator==(const TweenTarget& a, const TweenTarget& b) {
    return a.kind_ == b.kind_ && a.id_ == b.id_ && a.key_ == b.key_ && a.world_ == b.world_;
  }

 private:
  Kind kind_ = Kind::None;
  SlotId id_;
  World* world_ = nullptr;
  const void* key_ = nullptr;
  std::weak_ptr<const void> shared_;
};

}  // namespace burrow::engine
