#pragma once
// Bobs its object up and down (local y to 0.4 and back, for ever) and keeps it upright and unturned in the
// world whatever its parent does.
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class TopDownTransformAnimator : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<TopDownTransformAnimator>& type);

  static constexpr float kTopHeight = 0.4f;  // local y at the top of a bob
  static constexpr float kHalfBobTime = 0.5f;

  void OnStart() override;
  // After everyone's per-frame work, so a parent turned this frame cannot tilt it.
  void OnLateUpdate() override;
};

}  // namespace burrow::game
