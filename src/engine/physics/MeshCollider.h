#pragma once
// A triangle mesh placed by the object's transform. On a dynamic rigid body it collides as the mesh's
// convex hull. Without a mesh (or with an empty one) it takes no part in physics.
#include <functional>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace burrow::engine {

class GameObject;

class MeshCollider : public Collider {
 public:
  // Finds a mesh for a collider enabled without one (the object's rendered mesh); installed by the layer
  // that owns meshes.
  using MeshSource = std::function<std::shared_ptr<const CollisionMesh>(GameObject&)>;
  static void SetDefaultMeshSource(MeshSource source);

  static void Describe(TypeBuilder<MeshCollider>& type);

  const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const CollisionMesh> mesh);

  Bounds WorldBounds() const override;

  void OnEnable() override;

 protected:
  void FillShape(platform::BulletShape& shape, const Vec3& scale) const override;

 private:
  std::shared_ptr<const CollisionMesh> mesh_;
};

}  // namespace burrow::engine
