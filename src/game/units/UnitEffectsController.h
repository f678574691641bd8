#pragma once
// Attaches particle effects to a character at an anchor and stops them again.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace burrow::engine {
class ParticleSystem;
}

namespace burrow::game {

class UnitEffectsController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<UnitEffectsController>& type);

  engine::ObjectRef Parent{};  // anchor for new effects; the controller's own object when not set

  void OnCreate() override;

  // Stops the current effect (its object stays), then attaches a new copy.
  engine::GameObject* AttachReplacableEffect(const engine::TemplateRef& effect, const engine::Vec3& relativePosition,
                                             const engine::Vec3& scale);
  // Attaches a new copy and leaves the current one running (for effects that remove themselves).
  engine::GameObject* AttachAutoDestructibleEffect(const engine::TemplateRef& effect,
                                                   const engine::Vec3& relativePosition, const engine::Vec3& scale);
  // The current effect stops emitting, its live particles play out; it stays the current one.
  void DetachActiveEffect();

  engine::ParticleSystem* ActiveParticle() const;

 private:
  engine::GameObject* AttachEffect(const engine::TemplateRef& effect, const engine::Vec3& relativePosition,
                                   const engine::Vec3& scale);

  engine::Ref<engine::ParticleSystem> _activeParticle{};
};

}  // namespace burrow::game
