#pragma once
// Which objects are active in the hierarchy, and the hooks that go with it: OnCreate once when an object first
// wakes, OnEnable / OnDisable each time a behaviour becomes / stops being enabled and active. Hooks may add or
// destroy components and objects, re-parent, or deactivate what is waking; the walks copy what they walk
// and look again after every hook.
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/SnapshotStack.h"

namespace burrow::engine {

class Scheduler;
class SequenceRunner;

class Activation {
 public:
  Activation(Scheduler& scheduler, SequenceRunner& sequences) : scheduler_(&scheduler), sequences_(&sequences) {}
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

  void SetActive(GameObject& object, bool active);
  void SetEnabled(Behaviour& behaviour, bool enabled);
  // Brings the object's subtree in line with its own flag and its parent's state, running the hooks.
  void Refresh(GameObject& object);
  // Ends build mode for a loaded hierarchy and wakes it (when it is active).
  void FinishBuild(GameObject& root);

  // OnCreate the first time, then OnEnable when the behaviour is enabled and its object active.
  void Activate(Behaviour& behaviour);
  // OnDisable when it had been enabled; its sequences go on.
  void Deactivate(Behaviour& behaviour);
  // Deactivates the object's own behaviours, stopping their sequences; false when a hook destroyed the object.
  bool SleepComponents(GameObject& object);

  // A copy of the object's components, for walks whose hooks may change the list.
  void Snapshot(const GameObject& object, SnapshotStack<Ref<Behaviour>>::Snapshot& into) const;
  SnapshotStack<Ref<Behaviour>>& ComponentSnapshots() { return components_; }
  SnapshotStack<ObjectRef>& ObjectSnapshots() { return objects_; }

 private:
  bool ShouldBeActive(const GameObject& object) const;
  void Wake(GameObject& object);
  void Sleep(GameObject& object);
  // Marks `object` and its newly active descendants active, in tree order, without running any hook.
  void MarkActiveTree(GameObject& object, SnapshotStack<ObjectRef>::Snapshot& woken);

  Scheduler* scheduler_ = nullptr;
  SequenceRunner* sequences_ = nullptr;
  SnapshotStack<Ref<Behaviour>> components_;
  SnapshotStack<ObjectRef> objects_;
};

}  // namespace burrow::engine
