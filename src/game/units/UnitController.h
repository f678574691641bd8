#pragma once
// A named stickman unit running on the level's spline. Adds to the character core a one-call activation
// and, while running, eases its body back upright.
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "game/worm/CoreCharacterController.h"

namespace burrow::game {

class UnitController : public CoreCharacterController {
 public:
  static void Describe(engine::TypeBuilder<UnitController>& type);

  static constexpr float kUprightRate = 10.f;  // fraction of the remaining turn per second

  // Interactions on, then running.
  void Activate();
  // While moving: the body object's local rotation eases towards _targetRotation.
  void OnUpdate() override;

 protected:
  engine::Quat _targetRotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace burrow::game
