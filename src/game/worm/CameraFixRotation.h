#pragma once
// Keeps its object's local rotation as it was when first active, whatever its parents do.
#include "engine/core/Behaviour.h"
#include "engine/core/Maths.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class CameraFixRotation : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<CameraFixRotation>& type);

  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Quat _initialRotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace burrow::game
