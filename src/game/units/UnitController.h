#pragma once
// A named stickman unit running on the level's spline. Adds to the character core a one-call activation
// and, while running, eases its body back upright. It runs with its running animation; a movement switch
// to Finish (a finish line it crosses) stops it there, turned round to face the track it came along,
// cheering.
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "game/worm/CoreCharacterController.h"

namespace burrow::game {

class UnitController : public CoreCharacterController {
 public:
  static void Describe(engine::TypeBuilder<UnitController>& type);

  static constexpr float kUprightRate = 10.f;  // fraction of the remaining turn per second
  static constexpr float kRunAnimation = 1.f;  // the running style's full stride

  // Interactions on, then running.
  void Activate();
  // Running along the spline, legs and arms going.
  void StartMovement() override;
  // Finish, while running: stops, faces back and cheers, once.
  void UpdateMovementType(Enums::UnitMovementType type) override;
  // While moving: the body object's local rotation eases towards _targetRotation.
  void OnUpdate() override;

  bool HasFinished() const { return finished_; }

 protected:
  engine::Quat _targetRotation{1.f, 0.f, 0.f, 0.f};

 private:
  bool finished_ = false;
};

}  // namespace burrow::game
