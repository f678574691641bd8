#pragma once
// The one object of its kind a world's scenes make (the game's managers), found from anywhere in that world's
// code. Get() reads the slot of the current world, so two worlds in one process each find their own; the object
// puts itself into its own world's slot when it comes up and takes itself out when it goes.
//   static GameManager* instance() { return engine::SceneSingleton<GameManager>::Get(); }
#include "engine/core/World.h"

namespace burrow::engine {

template <class T>
class SceneSingleton {
 public:
  // The current world's object; null while it has none or no world exists.
  static T* Get() {
    World* world = World::CurrentOrNull();
    return world ? world->Local<Slot>().object : nullptr;
  }
  // From now on `object` is its world's one; a later Set replaces it.
  static void Set(T& object) { object.GetWorld().template Local<Slot>().object = &object; }
  // Empties the slot if `object` still holds it, so a newer one that took over is left alone.
  static void Clear(T& object) {
    T*& held = object.GetWorld().template Local<Slot>().object;
    if (held == &object) held = nullptr;
  }

 private:
  struct Slot {
    T* object = nullptr;
  };
};

}  // namespace burrow::engine
