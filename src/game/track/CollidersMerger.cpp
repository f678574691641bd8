/*
 * Gathers the mesh colliders found from this object down, bakes them in world space, switches
 * their pieces off and puts the combined mesh on a new collider here. The search runs before that
 * collider is added, so it is not among its own sources.
 */
#include "game/track/CollidersMerger.h"

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"

namespace burrow::game {

void CollidersMerger::Describe(engine::TypeBuilder<CollidersMerger>& /*type*/) {}

void CollidersMerger::OnStart() {
  engine::GameObject& self = GetGameObject();
  std::vector<engine::MeshCollider*> colliders;
  self.GetComponentsInChildren<engine::MeshCollider>(colliders);

  std::vector<engine::CollisionMesh::CombineEntry> entries;
  entries.reserve(colliders.size());
  for (engine::MeshCollider* collider : colliders) {
    engine::GameObject& piece = collider->GetGameObject();
    entries.push_back({collider->Mesh(), piece.GetTransform().LocalToWorld()});
    piece.SetActive(false);
  }

  auto* merged = self.AddComponent<engine::MeshCollider>();
  // Off while tag and mesh are set, so the object returns with both in place.
  self.SetActive(false);
  self.SetTag(kMergedTag);
  merged->SetMesh(std::make_shared<engine::CollisionMesh>(engine::CollisionMesh::Combine(entries)));
  self.SetActive(true);
}

}  // namespace burrow::game
