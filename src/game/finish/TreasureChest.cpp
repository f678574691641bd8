/*
 * Animates the chest through tweens on two transforms: the chest's own carries the shake, and the
 * lid's carries the turn and the lift of the opening. StartAnimating sets up a loop with no end of
 * its own, so OpenChest has to kill it before it moves the lid.
 */
#include "game/finish/TreasureChest.h"

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/progress/WorldParametersManager.h"
#include "game/services/GameSounds.h"

namespace burrow::game {

void TreasureChest::Describe(engine::TypeBuilder<TreasureChest>& type) {
  type.Field("top", &TreasureChest::top, "the lid");
  type.Method("StartAnimating", &TreasureChest::StartAnimating).Method("OpenChest", &TreasureChest::OpenChest);
}

void TreasureChest::StartAnimating() {
  engine::Tweens::ShakeRotation(GetTransform(), kShakeSeconds, kShakeDegrees, kShakeVibrato, kShakeRandomness, true)
      .SetLoops(-1, engine::LoopType::Restart)
      .SetPhase(engine::TweenPhase::Fixed);
}

void TreasureChest::OpenChest() {
  engine::Tweens::Kill(GetTransform());
  engine::Sound::Play(GameSounds::ChestOpen);
  const WorldParametersManager* parameters = WorldParametersManager::Instance();
  if (parameters && parameters->ParticleChestOpen) {
    if (engine::GameObject* burst = GetWorld().Instantiate(*parameters->ParticleChestOpen, &GetTransform()))
      burst->GetTransform().SetLocalPosition(kBurstLocalPosition);
  }
  // A chest with no lid assigned still plays its sound and burst. The turn takes 1 s and the move
  // 1.05 s, so the lid comes to rest just after it stops turning.
  if (engine::Transform* lid = top.GetTransform()) {
    engine::Tweens::LocalRotate(*lid, kLidOpenEuler, kLidTurnSeconds).SetPhase(engine::TweenPhase::Fixed);
    engine::Tweens::LocalMove(*lid, kLidOpenPosition, kLidMoveSeconds).SetPhase(engine::TweenPhase::Fixed);
  }
}

}  // namespace burrow::game
