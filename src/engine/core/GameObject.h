#pragma once
// A scene object: name, tag, layer, its own active flag, a transform and its behaviours.
// Objects live in slots of the world and are reached across frames through ObjectRef.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace burrow::engine {

class Scene;
class TypeInfo;
class World;

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  // Rises whenever an object of any world moves to another layer.
  static uint64_t LayerVersion();

  bool ActiveSelf() const { return activeSelf_; }
  // Active when it and every ancestor are active.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  World& GetWorld() const { return *world_; }
  Scene* GetScene() const { return scene_; }
  ObjectRef Handle() const { return ObjectRef(this); }
  SlotId Slot() const { return slot_; }
  bool IsBeingDestroyed() const { return destroyQueued_ || destroying_; }
  // Rises whenever any world frees a tagged object or an object's tag changes, so a list of the objects of
  // some tags other than kUntagged, kept between frames, is still whole while it stays the same. New objects
  // start untagged.
  static uint64_t TaggedSetVersion();
  static constexpr std::string_view kUntagged = "Untagged";

  // Adds a behaviour built in code; its hooks follow the object's state at once.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), nullptr, HookMaskOf<T>());
    return raw;
  }
  // Adds a behaviour made by the type registry (data loading).
  Behaviour* AddComponent(const TypeInfo& type);

  const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_)
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& component : components_)
      if (auto* match = dynamic_cast<T*>(component.get())) out.push_back(match);
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.Children())
      if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.Children())
      child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  // This object first, then its ancestors nearest first.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
      if (T* found = t->GetGameObject().GetComponent<T>()) return found;
    return nullptr;
  }

 private:
  friend class Behaviour;
  friend class ObjectStore;
  friend class Activation;
  friend class Destruction;
  void Attach(std::unique_ptr<Behaviour> component, const TypeInfo* type, uint32_t hooks);
  static void NoteTaggedSetChanged();  // also by the store, as it frees tagged objects

  World* world_ = nullptr;
  Scene* scene_ = nullptr;
  SlotId slot_;
  std::string name_;
  std::string tag_{kUntagged};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the world activates it
  bool building_ = false;           // being built by a loader: no hooks yet
  bool destroyQueued_ = false;
  bool destroying_ = false;
  bool hooksRun_ = false;  // its OnDisable / OnDestroy pass has begun
  Transform transform_{*this};
  std::vector<std::unique_ptr<Behaviour>> components_;
};

}  // namespace burrow::engine
