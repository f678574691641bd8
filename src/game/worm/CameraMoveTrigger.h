#pragma once
// A trigger before the finish: when the worm's head enters it, the follow camera swings to its finish view.
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class CameraMoveTrigger : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<CameraMoveTrigger>& type);

  // Only colliders tagged "Player" count; entering again simply sets the finish view again.
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace burrow::game
