#pragma once
// Destroying objects and components: at the end of the frame, after a delay of game time, or at once. An
// object goes with everything below it: OnDisable, then OnDestroy, parent before children, then the systems
// hear of it, then the slots are freed. Hooks may destroy more (even the object's parent) or make new objects;
// every OnDestroy runs once, and nothing is touched after it was freed.
#include <vector>

#include "engine/core/Handle.h"

namespace burrow::engine {

class Activation;
class Behaviour;
class GameObject;
class GameTime;
class ObjectStore;
class Scheduler;
class SequenceRunner;
class WorldSystems;

class Destruction {
 public:
  Destruction(ObjectStore& store, Activation& activation, SequenceRunner& sequences, WorldSystems& systems,
              const GameTime& time)
      : store_(&store), activation_(&activation), sequences_(&sequences), systems_(&systems), time_(&time) {}
  Destruction(const Destruction&) = delete;
  Destruction& operator=(const Destruction&) = delete;

  void AtFrameEnd(GameObject& object);
  void After(GameObject& object, float delaySeconds);
  void Now(GameObject& object);
  void ComponentNow(Behaviour& component);
  // The end of the frame: delayed destroys that are due join the queue, then the queue is emptied (what
  // OnDestroy queues meanwhile goes in the same pass).
  void Flush();
  // Scenes unloaded: whatever was queued is gone already.
  void ForgetQueued() { queue_.clear(); }

 private:
  struct Delayed {
    ObjectRef object;
    double at = 0.0;
  };
  // OnDisable and OnDestroy of the object's behaviours, then of its children's; false once a hook destroyed
  // the object itself.
  bool RunHooks(GameObject& object);

  ObjectStore* store_ = nullptr;
  Activation* activation_ = nullptr;
  SequenceRunner* sequences_ = nullptr;
  WorldSystems* systems_ = nullptr;
  const GameTime* time_ = nullptr;
  std::vector<ObjectRef> queue_;
  std::vector<Delayed> delayed_;
};

}  // namespace burrow::engine
