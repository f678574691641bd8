#pragma once
// Every object and component of one world: their slots (what handles resolve against), the object tree and
// the scenes' root lists, and lookups by type, tag and name. Runs no hooks; activation and destruction do.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/SlotTable.h"

namespace burrow::engine {

class Scene;
class World;

class ObjectStore {
 public:
  explicit ObjectStore(World& world) : world_(&world) {}
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // A new object, inactive until activation looks at it: a child of `parent`, else a root of `scene`.
  GameObject& NewObject(std::string name, Transform* parent, Scene& scene, bool building);
  void RegisterComponent(Behaviour& component);
  void ReleaseComponent(Behaviour& component);
  // Moves the object (and its subtree) under `newParent`, or to its scene's roots; with keepWorld its world
  // placement stays as it was.
  void Reparent(GameObject& object, GameObject* newParent, bool keepWorld);
  // Takes the object out of its parent's children or its scene's roots.
  void Unlink(GameObject& object);
  // Frees the slots of the object, its components and everything below it; the objects are deleted.
  void ReleaseTree(GameObject& object);

  GameObject* Resolve(SlotId id) const { return objects_.Get(id); }
  Behaviour* ResolveComponent(SlotId id) const { return components_.Get(id); }
  size_t LiveCount() const { return liveObjects_; }

  // Lookups skip objects being built or destroyed.
  template <class T>
  T* FindObjectOfType(bool includeInactive) const {
    for (size_t i = 0; i < objects_.Size(); ++i) {
      const GameObject* object = objects_.At(i);
      if (!object || object->destroying_ || object->building_) continue;
      if (!includeInactive && !object->ActiveInHierarchy()) continue;
      if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  GameObject* FindWithTag(std::string_view tag) const;  // active objects only
  void FindObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  GameObject* FindObject(std::string_view name) const;  // first active object of that name
  // Every object not being destroyed, in slot order; the walk may create objects.
  void ForEachObject(void* callable, void (*call)(void*, GameObject&)) const;
  // Any object at all, first slot first (for the world's last clean-up).
  GameObject* FirstObject() const;

 private:
  template <class Match>
  GameObject* FindActive(Match&& match, std::vector<GameObject*>* all) const;

  World* world_ = nullptr;
  SlotTable<std::unique_ptr<GameObject>> objects_;
  SlotTable<Behaviour*> components_;
  size_t liveObjects_ = 0;
};

}  // namespace burrow::engine
