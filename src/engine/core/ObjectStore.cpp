/*
 * Keeps the slot tables, the parent and child links and the scenes' root lists in step. An
 * object's slot owns it, while a component's slot holds only a plain pointer. NewObject links an
 * object under a parent or into a scene's roots, Reparent moves it between them, and ReleaseTree
 * frees a whole subtree. The lookups walk the object slots in order.
 */
#include "engine/core/ObjectStore.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Scene.h"

namespace burrow::engine {

GameObject& ObjectStore::NewObject(std::string name, Transform* parent, Scene& scene, bool building) {
  auto owned = std::make_unique<GameObject>(*world_, std::move(name));
  GameObject& object = *owned;
  // The table takes ownership here; `object` stays valid because the GameObject itself does not
  // move on the heap.
  object.slot_ = objects_.Add(std::move(owned));
  object.building_ = building;
  ++liveObjects_;

  if (parent) {
    // A child takes its parent's scene, and the `scene` argument is ignored.
    object.scene_ = parent->GetGameObject().scene_;
    object.transform_.parent_ = parent;
    parent->children_.push_back(&object.transform_);
  } else {
    object.scene_ = &scene;
    scene.roots_.push_back(&object);
  }
  return object;
}

void ObjectStore::RegisterComponent(Behaviour& component) { component.slot_ = components_.Add(&component); }

void ObjectStore::ReleaseComponent(Behaviour& component) {
  // The component still exists after this, but handles to it no longer resolve.
  assert(component.updateIndex_ < 0 && component.lateUpdateIndex_ < 0 && component.fixedUpdateIndex_ < 0 &&
         "a component leaves the frame's lists before its slot is freed");
  components_.Remove(component.slot_);
}

void ObjectStore::Reparent(GameObject& object, GameObject* newParent, bool keepWorld) {
  Transform& t = object.transform_;
  Transform* parent = newParent ? &newParent->transform_ : nullptr;
  if (t.parent_ == parent) return;
  // A cycle would make the recursion in `adopt` below endless.
  assert((!parent || !parent->IsChildOf(t)) && "an object cannot become a child of its own descendant");

  // Read before the links change, since afterwards these would be worked out against the new
  // parent.
  const Vec3 worldPosition = t.Position();
  const Quat worldRotation = t.Rotation();
  const Vec3 worldScale = t.LossyScale();

  Unlink(object);
  t.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&t);
    Scene* scene = newParent->scene_;
    // Each object stores its own scene, so the whole subtree must be updated when the new parent
    // is in another one. The lambda receives itself as `self` in order to recurse.
    auto adopt = [scene](auto& self, GameObject& o) -> void {
      o.scene_ = scene;
      for (Transform* child : o.transform_.children_) self(self, child->GetGameObject());
    };
    adopt(adopt, object);
  } else if (object.scene_) {
    object.scene_->roots_.push_back(&object);
  }

  // Without keepWorld the local values stay and the world placement follows the new parent.
  if (keepWorld) t.SetWorldPlacement(worldPosition, worldRotation, worldScale);
  else t.MarkDirty();
}

void ObjectStore::Unlink(GameObject& object) {
  Transform& t = object.transform_;
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
  } else if (object.scene_) {
    std::erase(object.scene_->roots_, &object);
  }
}

// Works from the leaves up: for A with child B and grandchild C, the slots go in the order C, B,
// A. The object's own entry in its parent's children or scene's roots is not touched here; Unlink
// removes that.
void ObjectStore::ReleaseTree(GameObject& object) {
  for (Transform* child : object.transform_.children_) {
    // Only the child's side is cut, because erasing from `children_` would disturb this loop; the
    // list is cleared afterwards.
    child->parent_ = nullptr;
    ReleaseTree(child->GetGameObject());
  }
  object.transform_.children_.clear();
  // Component slots are freed while the components still exist, as the last line deletes them with
  // the object.
  for (const auto& component : object.components_) ReleaseComponent(*component);
  --liveObjects_;
  if (!object.CompareTag(GameObject::kUntagged)) GameObject::NoteTaggedSetChanged();
  objects_.Remove(object.slot_);  // deletes the object and its components
}

template <class Match>
GameObject* ObjectStore::FindActive(Match&& match, std::vector<GameObject*>* all) const {
  for (size_t i = 0; i < objects_.Size(); ++i) {
    GameObject* object = objects_.At(i);
    if (!object || !object->activeInHierarchy_ || object->destroying_ || !match(*object)) continue;
    // A null `all` means the first match is enough; otherwise all matches are collected and the
    // result is null.
    if (!all) return object;
    all->push_back(object);
  }
  return nullptr;
}

GameObject* ObjectStore::FindWithTag(std::string_view tag) const {
  return FindActive([tag](const GameObject& o) { return o.tag_ == tag; }, nullptr);
}

void ObjectStore::FindObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  FindActive([tag](const GameObject& o) { return o.tag_ == tag; }, &out);
}

GameObject* ObjectStore::FindObject(std::string_view name) const {
  return FindActive([name](const GameObject& o) { return o.name_ == name; }, nullptr);
}

void ObjectStore::ForEachObject(void* callable, void (*call)(void*, GameObject&)) const {
  // Size() is read again on each pass, so slots that the call adds at the end are visited too.
  for (size_t i = 0; i < objects_.Size(); ++i)
    if (GameObject* object = objects_.At(i); object && !object->destroying_) call(callable, *object);
}

// Unlike the walks above, this also returns objects that are being destroyed.
GameObject* ObjectStore::FirstObject() const {
  for (size_t i = 0; i < objects_.Size(); ++i)
    if (GameObject* object = objects_.At(i)) return object;
  return nullptr;
}

}  // namespace burrow::engine
