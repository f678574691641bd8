#pragma once
// Base of every character that runs along the level's spline (the worm, stickman units): finds its
// components at creation, owns the running speed and starts the movement.
#include <functional>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "game/shared/Enums.h"

namespace burrow::engine {
class Spline;
class SplineFollower;
}  // namespace burrow::engine

namespace burrow::game {

class SplineMovementController;
class StickmanAnimationsController;
class StickmanBodyCustomizer;
class StickmanTextController;

class CoreCharacterController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<CoreCharacterController>& type);

  // No character runs faster, however the speed upgrade and its tuning stack up: a level still takes a while,
  // and contacts on the way are still seen.
  static constexpr float kFastestRunSpeed = 60.f;

  float MaxSpeed = 5.f;  // world units per second along the spline

  // The creation step; subclasses extend it and run this one first.
  void OnCreate() override;

  // Places the character on `spline`; the colour is accepted for units and has no effect here.
  void Initialize(engine::Spline* spline, float forwardPosOffset, float sidePosOffset,
                  std::optional<engine::Color> color = std::nullopt);
  virtual void StartMovement();
  // The speed upgrade, once per run on a character freshly created with the level (player only); the result
  // is at most kFastestRunSpeed.
  void ApplyUpgradeMultipliers();
  Enums::UnitMovementType GetMovementType() const { return _currentMovementType; }
  virtual void UpdateMovementType(Enums::UnitMovementType type) { _currentMovementType = type; }
  // Waits `delay` seconds of game time, then runs `action` once.
  void DoAfterDelay(float delay, std::function<void()> action);

  bool InterractionsEnabled() const { return _isInterractionsEnabled; }
  void SetInterractionsEnabled(bool enabled) { _isInterractionsEnabled = enabled; }
  SplineMovementController* GetSplineMovementController() const;
  void SetSplineMovementController(SplineMovementController* controller);
  bool IsMoving() const { return _isMoving; }
  // The stickman presentation found among the descendants at creation; null on the worm.
  StickmanBodyCustomizer* GetStickmanBodyCustomizer() const;
  void SetStickmanBodyCustomizer(StickmanBodyCustomizer* customizer);
  StickmanAnimationsController* GetAnimationsController() const;
  void SetAnimationsController(StickmanAnimationsController* controller);
  StickmanTextController* GetStickmanTextController() const;
  void SetStickmanTextController(StickmanTextController* controller);

 protected:
  engine::Ref<engine::SplineFollower> _splineFollower{};
  engine::Ref<SplineMovementController> splineMovementController_{};
  engine::Ref<StickmanBodyCustomizer> stickmanBodyCustomizer_{};
  engine::Ref<StickmanAnimationsController> animationsController_{};
  engine::Ref<StickmanTextController> stickmanTextController_{};
  bool _isInterractionsEnabled = true;
  bool _isMoving = false;  // never cleared once set
  Enums::UnitMovementType _currentMovementType = Enums::UnitMovementType::Finish;

 private:
  engine::Sequence DelayedAction(float delay, std::function<void()> action);
};

}  // namespace burrow::game
