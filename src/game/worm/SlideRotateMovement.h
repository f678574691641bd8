#pragma once
// Turns horizontal finger drags anywhere on the screen into a new sideways position for the worm's head,
// smoothed by a damping rate and kept inside the slide limit (or a barrier's custom limits).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "game/worm/IMovementInput.h"

namespace burrow::game {

class SlideRotateMovement : public engine::Behaviour, public IMovementInput {
 public:
  static void Describe(engine::TypeBuilder<SlideRotateMovement>& type);

  float sensitivity = 1.f;  // world units per tenth of the screen width dragged
  float damping = -1.f;     // smoothing rate per second; negative: no smoothing
  float slideLimit = -1.f;  // half-width of the head's band around x = 0; data sets it positive
  float leftmostSlideLimit = 0.f;
  float rightmostSlideLimit = 0.f;

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

  std::optional<engine::Vec3> GetNewPosition(const engine::Vec3& oldPoitison) override;
  virtual void HandleFingerDown(engine::Finger& finger);
  virtual void HandleFingerUp(engine::Finger& finger);

  void SetCustomSlideLimits(float leftmost, float rightmost);
  void DisableCustomSlideLimit() { _isCustomSlideLimit = false; }
  void StopInput() { _isInputEnabled = false; }
  void ActivateInput() { _isInputEnabled = true; }

  float Sensitivity() const { return sensitivity; }
  void SetSensitivity(float value) { sensitivity = value; }
  float Damping() const { return damping; }
  void SetDamping(float value) { damping = value; }
  bool IsInputEnabled() const { return _isInputEnabled; }
  bool IsCustomSlideLimit() const { return _isCustomSlideLimit; }
  const std::vector<engine::Finger*>& ActiveFingers() const { return activeFingers; }
  engine::Vec3 RemainingTranslation() const { return _remainingTranslation; }

 private:
  engine::Vec3 _remainingTranslation{0.f};
  engine::Vec3 _lastPosition{0.f};
  float _screenWidth = 0.f;  // read once, when first active
  std::vector<engine::Finger*> activeFingers;
  bool _isInputEnabled = true;
  bool _isCustomSlideLimit = false;
  engine::InputSubscription fingerDown_{};
  engine::InputSubscription fingerUp_{};
};

}  // namespace burrow::game
