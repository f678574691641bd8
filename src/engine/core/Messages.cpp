/*
 * Calls a registered method by name on an object's behaviours and, for Broadcast, on its subtree,
 * parents before children. Both walk snapshots of handles, so a receiver can change the hierarchy
 * during the walk, and each handle is resolved just before use.
 */
#include "engine/core/Messages.h"

#include "engine/core/Activation.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {

void Messages::Send(GameObject& object, std::string_view name) {
  if (!object.ActiveInHierarchy()) return;
  const ObjectRef self(&object);
  SnapshotStack<Ref<Behaviour>>::Snapshot receivers(activation_->ComponentSnapshots());
  activation_->Snapshot(object, receivers);
  for (size_t i = 0, n = receivers.Size(); i < n && self.Get(); ++i) {
    Behaviour* b = receivers[i].Get();
    if (!b || !b->Type()) continue;
    if (const MethodInfo* method = b->Type()->FindMethod(name)) method->invoke(*b);
  }
}

void Messages::Broadcast(GameObject& object, std::string_view name) {
  if (!object.ActiveInHierarchy()) return;
  const ObjectRef self(&object);
  Send(object, name);
  // A receiver in Send may have destroyed the object, so its transform is read only after this
  // check.
  if (!self.Get()) return;
  SnapshotStack<ObjectRef>::Snapshot children(activation_->ObjectSnapshots());
  for (Transform* child : object.GetTransform().Children()) children.Add(ObjectRef(&child->GetGameObject()));
  // A child destroyed by an earlier sibling's receiver resolves to null and is skipped.
  for (size_t i = 0, n = children.Size(); i < n && self.Get(); ++i)
    if (GameObject* child = children[i].Get()) Broadcast(*child, name);
}

}  // namespace burrow::engine
