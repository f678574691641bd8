/*
 * Takes objects and components out of the world, either at once or through a queue emptied by the
 * end-of-frame flush. Delayed requests wait in their own list, join the queue when due, and end in
 * the same immediate path: mark the tree, run the hooks, unlink, free. Since hooks can destroy
 * anything, handles are held across those calls and checked again before the object is used.
 */
#include "engine/core/Destruction.h"

#include <algorithm>

#include "engine/core/Activation.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/ObjectStore.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/WorldSystem.h"

namespace burrow::engine {

using ComponentSnapshot = SnapshotStack<Ref<Behaviour>>::Snapshot;
using ObjectSnapshot = SnapshotStack<ObjectRef>::Snapshot;

void Destruction::AtFrameEnd(GameObject& object) {
  if (object.destroyQueued_ || object.destroying_) return;
  object.destroyQueued_ = true;
  queue_.emplace_back(&object);
}

void Destruction::After(GameObject& object, float delaySeconds) {
  if (delaySeconds <= 0.f) {
    AtFrameEnd(object);
    return;
  }
  // The object is not flagged as queued yet, so it can still be destroyed sooner; the handle then
  // yields null when the delay ends.
  delayed_.push_back(Delayed{ObjectRef(&object), time_->FrameTime() + static_cast<double>(delaySeconds)});
}

void Destruction::Flush() {
  for (size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].at <= time_->FrameTime() + GameTime::kEpsilon) {
      if (GameObject* object = delayed_[i].object.Get()) AtFrameEnd(*object);
      // The last entry fills the gap and i stays put, so the moved entry is examined next. The
      // order of the list is not kept.
      delayed_[i] = delayed_.back();
      delayed_.pop_back();
    } else {
      ++i;
    }
  }
  // Size is read again on each turn and entries are reached by index, because OnDestroy may append
  // to the queue and move its storage.
  for (size_t i = 0; i < queue_.size(); ++i)
    if (GameObject* object = queue_[i].Get()) Now(*object);
  queue_.clear();
}

void Destruction::Now(GameObject& object) {
  if (object.destroying_) return;
  // Everything below goes with it: mark first so callbacks see the whole tree as leaving.
  auto mark = [](auto& self, GameObject& o) -> void {
    o.destroying_ = true;
    for (Transform* child : o.transform_.children_) self(self, child->GetGameObject());
  };
  mark(mark, object);
  if (!RunHooks(object)) return;  // a hook destroyed a parent of it at once, which took this along
  store_->Unlink(object);
  store_->ReleaseTree(object);
}

bool Destruction::RunHooks(GameObject& object) {
  const ObjectRef self(&object);
  object.hooksRun_ = true;
  if (object.activeInHierarchy_) {
    // Cleared before the call, so code run by it already reads the object as inactive.
    object.activeInHierarchy_ = false;
    if (!activation_->SleepComponents(object)) return false;
  }
  {
    ComponentSnapshot components(activation_->ComponentSnapshots());
    activation_->Snapshot(object, components);
    for (size_t c = 0, m = components.Size(); c < m; ++c) {
      Behaviour* b = components[c].Get();
      if (!b) continue;
      sequences_->StopAllOf(*b);
      if (b->created_ && !b->destroyed_) {
        // Set before the call, so destroying the component again from inside its own OnDestroy
        // does not run the hook twice.
        b->destroyed_ = true;
        b->OnDestroy();
      }
      if (!self.Get()) return false;
    }
  }
  {
    ObjectSnapshot children(activation_->ObjectSnapshots());
    for (Transform* child : object.transform_.children_) children.Add(ObjectRef(&child->GetGameObject()));
    for (size_t i = 0, n = children.Size(); i < n; ++i) {
      GameObject* child = children[i].Get();
      // A child whose own pass has begun is skipped, as when its hook destroys this parent. The
      // result can be dropped because the next line checks this object itself.
      if (child && !child->hooksRun_) RunHooks(*child);
      if (!self.Get()) return false;
    }
  }
  systems_->ObjectDestroyed(object);
  return self.Get() != nullptr;
}

void Destruction::ComponentNow(Behaviour& component) {
  const Ref<Behaviour> self(&component);
  sequences_->StopAllOf(component);
  activation_->Deactivate(component);
  if (!self.Get()) return;
  if (component.created_ && !component.destroyed_) {
    component.destroyed_ = true;
    component.OnDestroy();
    if (!self.Get()) return;  // destroyed again, or with its object, from its own OnDestroy
  }
  systems_->ComponentDestroyed(component);
  GameObject& object = *component.object_;
  // Searched for only now, since the hooks may have added or removed components and shifted the
  // positions.
  auto it = std::find_if(object.components_.begin(), object.components_.end(),
                         [&](const auto& c) { return c.get() == &component; });
  if (it == object.components_.end()) return;
  // Must come before the erase, which ends the component's life and leaves the reference dangling.
  store_->ReleaseComponent(component);
  object.components_.erase(it);  // deletes it
}

}  // namespace burrow::engine
