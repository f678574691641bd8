#pragma once
// Generation-checked references. A handle to a destroyed object or component reads as gone, never dangles:
//   if (auto* cell = housePart.Get()) { ... }
// A handle belongs to the world of what it names: it resolves there whichever world is current, and reads as
// gone once that world has ended.
#include <cstdint>
#include <limits>

namespace burrow::engine {

class GameObject;
class Behaviour;
class Transform;

struct SlotId {
  uint32_t index = std::numeric_limits<uint32_t>::max();
  uint32_t generation = 0;
  bool IsNull() const { return index == std::numeric_limits<uint32_t>::max(); }
  friend bool operator==(const SlotId&, const SlotId&) = default;
};

// Handle of a scene object.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const GameObject* object);  // NOLINT: a raw object converts to its handle
  GameObject* Get() const;
  Transform* GetTransform() const;
  bool IsAlive() const { return Get() != nullptr; }
  explicit operator bool() const { return IsAlive(); }
  bool IsNull() const { return id_.IsNull(); }
  SlotId Id() const { return id_; }
  uint32_t WorldId() const { return world_; }
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;

 private:
  SlotId id_;
  uint32_t world_ = 0;
};

// Type-erased handle of a component; Ref<T> adds the type.
class ComponentRefBase {
 public:
  ComponentRefBase() = default;
  explicit ComponentRefBase(const Behaviour* component);
  Behaviour* GetBase() const;
  bool IsNull() const { return id_.IsNull(); }
  SlotId Id() const { return id_; }
  uint32_t WorldId() const { return world_; }
  friend bool operator==(const ComponentRefBase&, const ComponentRefBase&) = default;

 protected:
  SlotId id_;
  uint32_t world_ = 0;
};

template <class T>
class Ref : public ComponentRefBase {
 public:
  Ref() = default;
  Ref(const T* component) : ComponentRefBase(component) {}  // NOLINT: a raw component converts to its handle
  // Assigned only with components of type T (the loader checks), so the cast is safe.
  T* Get() const { return static_cast<T*>(GetBase()); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
};

}  // namespace burrow::engine
