/*
 * Turns objects and components into a slot id plus a world id, and back again. Each lookup finds
 * the world by its id and then has it resolve the slot, so a handle stores no pointer and either
 * step can answer null.
 */
#include "engine/core/Handle.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/WorldRegistry.h"

namespace burrow::engine {

ObjectRef::ObjectRef(const GameObject* object)
    : id_(object ? object->Slot() : SlotId{}), world_(object ? object->GetWorld().Id() : WorldRegistry::kNoWorld) {}

GameObject* ObjectRef::Get() const {
  if (id_.IsNull()) return nullptr;
  World* world = WorldRegistry::Find(world_);
  return world ? world->Resolve(id_) : nullptr;
}

Transform* ObjectRef::GetTransform() const {
  GameObject* object = Get();
  return object ? &object->GetTransform() : nullptr;
}

// A component whose slot is still null gives a null handle, and its GetWorld is not called.
ComponentRefBase::ComponentRefBase(const Behaviour* component)
    : id_(component ? component->Slot() : SlotId{}),
      world_(component && !component->Slot().IsNull() ? component->GetWorld().Id() : WorldRegistry::kNoWorld) {}

Behaviour* ComponentRefBase::GetBase() const {
  if (id_.IsNull()) return nullptr;
  World* world = WorldRegistry::Find(world_);
  return world ? world->ResolveComponent(id_) : nullptr;
}

}  // namespace burrow::engine
