/*
 * Creates copies of effect templates under an anchor object and remembers the particle system of
 * the latest copy as the current effect. Both public attach calls end in AttachEffect; they differ
 * in whether the current effect is stopped first. After an attach that leaves the old effect
 * running, that older one is no longer tracked, so DetachActiveEffect acts on the newer copy.
 */
#include "game/units/UnitEffectsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"

namespace burrow::game {

void UnitEffectsController::Describe(engine::TypeBuilder<UnitEffectsController>& type) {
  type.Field("Parent", &UnitEffectsController::Parent, "object under which effects are created");
}

void UnitEffectsController::OnCreate() {
  if (!Parent.Get()) Parent = &GetGameObject();
}

engine::GameObject* UnitEffectsController::AttachReplacableEffect(const engine::TemplateRef& effect,
                                                                  const engine::Vec3& relativePosition,
                                                                  const engine::Vec3& scale) {
  // This has to come before AttachEffect, which overwrites _activeParticle; afterwards the stop
  // would hit the new effect.
  DetachActiveEffect();
  return AttachEffect(effect, relativePosition, scale);
}

engine::GameObject* UnitEffectsController::AttachAutoDestructibleEffect(const engine::TemplateRef& effect,
                                                                        const engine::Vec3& relativePosition,
                                                                        const engine::Vec3& scale) {
  return AttachEffect(effect, relativePosition, scale);
}

void UnitEffectsController::DetachActiveEffect() {
  if (engine::ParticleSystem* particle = _activeParticle.Get()) particle->Stop(true, true);
}

engine::ParticleSystem* UnitEffectsController::ActiveParticle() const { return _activeParticle.Get(); }

engine::GameObject* UnitEffectsController::AttachEffect(const engine::TemplateRef& effect,
                                                        const engine::Vec3& relativePosition,
                                                        const engine::Vec3& scale) {
  // Without a template the method returns before touching _activeParticle, so the previous effect
  // stays the current one.
  if (!effect) return nullptr;
  engine::GameObject* anchor = Parent.Get();
  if (!anchor) anchor = &GetGameObject();
  engine::GameObject* copy = GetWorld().Instantiate(*effect, &anchor->GetTransform());
  if (!copy) return nullptr;
  _activeParticle = copy->GetComponent<engine::ParticleSystem>();
  // A copy without a particle system on its root is still returned, but keeps the position and
  // scale it was created with. _activeParticle is empty by now, so DetachActiveEffect does nothing
  // until another effect is attached.
  if (!_activeParticle.Get()) {
    engine::Log::Error("Failed to initialize gm '" + effect->RootName() + "' as a particle");
    return copy;
  }
  copy->GetTransform().SetLocalPosition(relativePosition);
  copy->GetTransform().SetLocalScale(scale);
  return copy;
}

}  // namespace burrow::game
