#pragma once
// One mine of a mine field. Its model bobs between its authored height and local y = -2 for as long as the
// mine lives; set off, the mine leaves an explosion 1.5 above itself and is removed at the end of the frame.
// The worm's head deals the damage itself, from the mine's tag.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class Mine : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Mine>& type);

  static constexpr float kBobToLocalY = -2.f;
  static constexpr float kBobSeconds = 0.5f;
  static constexpr float kExplosionHeight = 1.5f;

  engine::ObjectRef MineModel{};  // the visible model, a child of the mine

  void OnCreate() override;  // starts the bobbing

  // Explodes: the world parameters' explosion effect, then the mine goes. Only the first call acts.
  void DestroyWithEffect();
};

}  // namespace burrow::game
