/*
 * Keeps each object's activeInHierarchy_ in step with its own flag and its parent's state, and
 * runs the hooks that follow. Refresh compares the wanted state with the held one and calls Wake
 * or Sleep. Wake marks a whole subtree before running hooks; Sleep clears one object, runs its
 * hooks, then goes down to the children. Walks use snapshots of handles, looked up again as hooks
 * may destroy what they point to.
 */
#include "engine/core/Activation.h"

#include "engine/core/Scheduler.h"
#include "engine/core/SequenceRunner.h"

namespace burrow::engine {

using ComponentSnapshot = SnapshotStack<Ref<Behaviour>>::Snapshot;
using ObjectSnapshot = SnapshotStack<ObjectRef>::Snapshot;

void Activation::SetActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  Refresh(object);
}

void Activation::SetEnabled(Behaviour& b, bool enabled) {
  if (b.enabled_ == enabled) return;
  b.enabled_ = enabled;
  // On an inactive object only the flag changes; Activate reads it when the object wakes.
  if (!b.object_->activeInHierarchy_) return;
  if (enabled) Activate(b);
  else Deactivate(b);
}

bool Activation::ShouldBeActive(const GameObject& object) const {
  // Asking the direct parent is enough, as its flag already reflects its own ancestors. Parents
  // must therefore be updated before their children.
  const Transform* parent = object.transform_.parent_;
  return object.activeSelf_ && !object.building_ && !object.destroying_ &&
         (!parent || parent->GetGameObject().activeInHierarchy_);
}

void Activation::Refresh(GameObject& object) {
  const bool shouldBeActive = ShouldBeActive(object);
  if (shouldBeActive == object.activeInHierarchy_) return;
  if (shouldBeActive) Wake(object);
  else Sleep(object);
}

void Activation::FinishBuild(GameObject& root) {
  auto clear = [](auto& self, GameObject& object) -> void {
    object.building_ = false;
    for (Transform* child : object.transform_.children_) self(self, child->GetGameObject());
  };
  // The whole subtree is cleared before Refresh, since a child still marked as building would be
  // left out of the wake.
  clear(clear, root);
  Refresh(root);
}

void Activation::Snapshot(const GameObject& object, ComponentSnapshot& into) const {
  for (const auto& component : object.components_) into.Add(Ref<Behaviour>(component.get()));
}

void Activation::MarkActiveTree(GameObject& object, ObjectSnapshot& woken) {
  if (object.activeInHierarchy_ || !ShouldBeActive(object)) return;
  // Set before visiting the children, whose ShouldBeActive reads this flag.
  object.activeInHierarchy_ = true;
  woken.Add(ObjectRef(&object));
  for (Transform* child : object.transform_.children_) MarkActiveTree(child->GetGameObject(), woken);
}

void Activation::Wake(GameObject& object) {
  // The whole woken subtree counts as active before any hook runs, so a creation hook finds the components of
  // its children. Hooks may deactivate or destroy what comes later in the list.
  ObjectSnapshot woken(objects_);
  MarkActiveTree(object, woken);
  for (size_t i = 0, n = woken.Size(); i < n; ++i) {
    const ObjectRef ref = woken[i];
    GameObject* target = ref.Get();
    if (!target) continue;
    ComponentSnapshot components(components_);
    Snapshot(*target, components);
    for (size_t c = 0, m = components.Size(); c < m; ++c) {
      target = ref.Get();
      if (!target || !target->activeInHierarchy_) break;
      Behaviour* b = components[c].Get();
      if (b && b->object_ == target) Activate(*b);
    }
  }
}

bool Activation::SleepComponents(GameObject& object) {
  const ObjectRef self(&object);
  ComponentSnapshot components(components_);
  Snapshot(object, components);
  for (size_t c = 0, m = components.Size(); c < m; ++c) {
    Behaviour* b = components[c].Get();
    if (!b) continue;
    // Stopped here and not in Deactivate, so switching off one behaviour keeps its sequences while
    // putting its object to sleep ends them.
    sequences_->StopAllOf(*b);
    Deactivate(*b);
    if (!self.Get()) return false;
  }
  return true;
}

void Activation::Sleep(GameObject& object) {
  const ObjectRef self(&object);
  // Cleared before the hooks, so a behaviour enabled by one of them stays off while the object
  // sleeps.
  object.activeInHierarchy_ = false;
  if (!SleepComponents(object)) return;
  // A hook may have woken it again, which took care of its subtree.
  if (object.activeInHierarchy_) return;
  ObjectSnapshot children(objects_);
  for (Transform* child : object.transform_.children_) children.Add(ObjectRef(&child->GetGameObject()));
  for (size_t i = 0, n = children.Size(); i < n; ++i) {
    // Refresh decides afresh, so a child that a hook moved under an active parent stays awake.
    if (GameObject* child = children[i].Get()) Refresh(*child);
    if (!self.Get()) return;
  }
}

void Activation::Activate(Behaviour& b) {
  GameObject& object = *b.object_;
  if (!b.created_) {
    // Set before the hook, so a nested activation from inside OnCreate cannot run it twice.
    b.created_ = true;
    const Ref<Behaviour> self(&b);
    b.OnCreate();
    if (!self.Get()) return;  // OnCreate destroyed it (or its object)
  }
  // Tested after OnCreate, which may have disabled the behaviour, put its object to sleep or
  // already enabled it through a nested call.
  if (b.enabled_ && object.activeInHierarchy_ && !b.enableCalled_) {
    b.enableCalled_ = true;
    // Scheduled before OnEnable, so a behaviour that disables itself there is properly
    // unscheduled. Nothing touches b after the hook, which may have destroyed it.
    scheduler_->Schedule(b);
    b.OnEnable();
  }
}

void Activation::Deactivate(Behaviour& b) {
  if (!b.enableCalled_) return;
  b.enableCalled_ = false;
  scheduler_->Unschedule(b);
  b.OnDisable();
}

}  // namespace burrow::engine
