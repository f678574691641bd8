#pragma once
// Merges the mesh colliders of a group of pieces into one mesh collider on this object, tagged
// "WaterCollider"; the pieces whose colliders were taken are switched off. The merged mesh is in world
// coordinates, so this object must stand at the origin, unturned, at unit scale.
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace burrow::game {

class CollidersMerger : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<CollidersMerger>& type);

  static constexpr const char* kMergedTag = "WaterCollider";

  void OnStart() override;
};

}  // namespace burrow::game
