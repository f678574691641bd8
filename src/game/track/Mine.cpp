/*
 * Keeps a mine's model bobbing and replaces the mine with an explosion when it is set off. The
 * bobbing needs only the model, while the explosion takes its effect from the shared world
 * parameters.
 */
#include "game/track/Mine.h"

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/progress/WorldParametersManager.h"
#include "game/services/GameSounds.h"

namespace burrow::game {

void Mine::Describe(engine::TypeBuilder<Mine>& type) {
  type.Field("MineModel", &Mine::MineModel, "the visible model; bobs in local y");
}

void Mine::OnCreate() {
  engine::GameObject* model = MineModel.Get();
  if (!model) {
    engine::Log::Error("Mine '" + GetGameObject().Name() + "': MineModel is missing");
    // Such a mine just stands still; DestroyWithEffect does not use the model and works as before.
    return;
  }
  // The tween targets the model, so it ends with the mine.
  engine::Tweens::LocalMoveY(model->GetTransform(), kBobToLocalY, kBobSeconds)
      .SetEase(engine::Ease::InCubic)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void Mine::DestroyWithEffect() {
  engine::GameObject& mine = GetGameObject();
  if (mine.IsBeingDestroyed()) return;  // one explosion per mine, however many contacts the step had
  WorldParametersManager* parameters = WorldParametersManager::Instance();
  // Without the parameters or the effect the mine still sounds and disappears.
  if (parameters && parameters->ParticleExplosion) {
    // Created without the mine as parent, so the effect is not removed along with it.
    GetWorld().Instantiate(*parameters->ParticleExplosion,
                           GetTransform().Position() + engine::Vec3(0.f, kExplosionHeight, 0.f),
                           engine::Quat(1.f, 0.f, 0.f, 0.f));
  }
  engine::Sound::Play(GameSounds::MineExplosion);
  GetWorld().Destroy(mine);
}

}  // namespace burrow::game
