#pragma once
// A trigger across the track just ahead of the worm's start: when the worm's head enters it, the units of
// its spawner set off, so the race starts with the run and not while the menu is up.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class UnitsSpawner;

class UnitsStartTrigger : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<UnitsStartTrigger>& type);

  engine::Ref<UnitsSpawner> spawner{};  // whose units start

  // Only colliders tagged "Player" count, and only the first time.
  void OnTriggerEnter(engine::Collider& other) override;

  bool HasStarted() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace burrow::game
