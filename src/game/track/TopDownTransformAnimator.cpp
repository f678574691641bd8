/*
 * Drives local height with one endless tween and overwrites world rotation every late update.
 */
#include "game/track/TopDownTransformAnimator.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace burrow::game {

void TopDownTransformAnimator::Describe(engine::TypeBuilder<TopDownTransformAnimator>& /*type*/) {}

void TopDownTransformAnimator::OnStart() {
  engine::Tweens::LocalMoveY(GetTransform(), kTopHeight, kHalfBobTime)
      .SetEase(engine::Ease::InOutCubic)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void TopDownTransformAnimator::OnLateUpdate() {
  // Identity with w first; being a world rotation, it cancels the parent's turn.
  GetTransform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
}

}  // namespace burrow::game
