#pragma once
// A minimal animator wrapper for simple animated characters: a velocity and an idle trigger.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::engine {
class Animator;
}

namespace burrow::game {

class Character : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Character>& type);

  engine::Ref<engine::Animator> animator{};

  void OnCreate() override;

  void SetVelocity(float value);
  // Velocity 0 and the animator back to its default state.
  void StopAll();
  // Idle fired, then velocity 1.
  void StopJumpRun();

 private:
  int _velocity = 0;
  int _idle = 0;
};

}  // namespace burrow::game
