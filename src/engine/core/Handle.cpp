#include "engine/core/Handle.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace burrow::engine {

ObjectRef::ObjectRef(const GameObject* object) : id_(object ? object->Slot() : SlotId{}) {}

GameObject* ObjectRef::Get() const {
  if (id_.IsNull()) return nullptr;
  World* world = World::CurrentOrNull();
  return world ? world->Resolve(id_) : nullptr;
}

Transform* ObjectRef::GetTransform() const {
  GameObject* object = Get();
  return object ? &object->GetTransform() : nullptr;
}

ComponentRefBase::ComponentRefBase(const Behaviour* component) : id_(component ? component->Slot() : SlotId{}) {}

Behaviour* ComponentRefBase::GetBase() const {
  if (id_.IsNull()) return nullptr;
  World* world = World::CurrentOrNull();
  return world ? world->ResolveComponent(id_) : nullptr;
}

}  // namespace burrow::engine
