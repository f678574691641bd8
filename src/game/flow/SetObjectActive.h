#pragma once
// Switching the object behind a reference on or off; a reference left empty in the scene is skipped.
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace burrow::game {

template <class T>
void SetObjectActive(const engine::Ref<T>& component, bool active) {
  if (T* c = component.Get()) c->GetGameObject().SetActive(active);
}

inline void SetObjectActive(const engine::ObjectRef& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace burrow::game
