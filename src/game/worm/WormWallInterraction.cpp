#include "game/worm/WormWallInterraction.h"

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/services/GameSounds.h"
#include "game/shared/Tags.h"
#include "game/track/DrillSelectWalls.h"
#include "game/track/VerticalWallBarrier.h"
#include "game/worm/PlayerCharacterController.h"

namespace burrow::game {

void WormWallInterraction::Describe(engine::TypeBuilder<WormWallInterraction>& /*type*/) {}

void WormWallInterraction::OnCreate() {
  playerCharacterController = GetGameObject().GetComponentInParent<PlayerCharacterController>();
}

WormContactActions* WormWallInterraction::Worm() {
  if (wormStandIn_) return wormStandIn_.get();
  PlayerCharacterController* worm = playerCharacterController.Get();
  if (!worm) return nullptr;
  playerWorm_.Bind(worm);
  return &playerWorm_;
}

void WormWallInterraction::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.GetGameObject();
  WormContactActions* worm = Worm();
  if (!worm) return;
  if (object.CompareTag(Tags::SelectWallObstacle)) {
    // Only a drill sequence of the row sets the worm running again, so a wall touched when none runs (say,
    // the neighbour of a wall just drilled through) starts one; otherwise the worm would stand for good.
    SelectWalls* row = object.GetComponentInParent<SelectWalls>();
    if (row && !row->IsDrilling()) {
      row->StartDrill(*this);
    } else {
      worm->StartDrill();
    }
  } else if (object.CompareTag(Tags::BarrierEnter)) {
    if (const auto* barrier = object.GetComponentInParent<VerticalWallBarrier>()) {
      const engine::Vec2 limits = barrier->GetLimits(GetTransform());
      worm->LimitMovement(limits.x, limits.y);
      engine::Log::Info("Worm met a lane barrier");
      engine::Sound::Play(GameSounds::BarrierBump);
    }
  } else if (object.CompareTag(Tags::BarrierExit)) {
    worm->UnlimitMovement();
  }
}

}  // namespace burrow::game
