/*
 * Keeps a scene object or component as a slot id plus its world and looks the id up again on each
 * query, so no pointer to a destroyed object is held.
 */
#include "engine/tween/TweenTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace burrow::engine {

TweenTarget::TweenTarget(const GameObject& object)
    : kind_(Kind::Object), id_(object.Slot()), world_(&object.GetWorld()) {}

TweenTarget::TweenTarget(const Transform& transform) : TweenTarget(transform.GetGameObject()) {}

TweenTarget::TweenTarget(const Behaviour& component)
    : kind_(Kind::Component), id_(component.Slot()), world_(&component.GetWorld()) {}

TweenTarget TweenTarget::Key(const void* key) {
  TweenTarget target;
  // A null key leaves the target None, which a kill by target never matches.
  if (key) {
    target.kind_ = Kind::Key;
    target.key_ = key;
  }
  return target;
}

bool TweenTarget::IsAlive(const World& world) const {
  switch (kind_) {
    case Kind::None:
    case Kind::Key: return true;
    // The world is compared first, so an id is looked up only in the world it came from.
    case Kind::Object: return world_ == &world && world.Resolve(id_) != nullptr;
    case Kind::Component: return world_ == &world && world.ResolveComponent(id_) != nullptr;
    case Kind::Shared: return !shared_.expired();
  }
  return false;
}

Transform* TweenTarget::GetTransform(const World& world) const {
  // A Component target gives null too, even while its component is alive.
  if (kind_ != Kind::Object || world_ != &world) return nullptr;
  GameObject* object = world.Resolve(id_);
  return object ? &object->GetTransform() : nullptr;
}

}  // namespace burrow::engine
