#pragma once
// Triangles for a mesh collider: vertex positions and three indices per triangle, shared between colliders.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/Bounds.h"

namespace burrow::engine {

class CollisionMesh {
 public:
  // One part of a combination: a mesh and the matrix that places it.
  struct CombineEntry {
    std::shared_ptr<const CollisionMesh> mesh;
    Mat4 transform{1.f};
  };

  CollisionMesh() = default;
  CollisionMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

  // All entries in one mesh, each entry's vertices taken through its matrix; entries without a mesh are
  // skipped. Triangles keep their order, entry after entry.
  static CollisionMesh Combine(std::span<const CombineEntry> entries);

  const std::vector<Vec3>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  size_t TriangleCount() const { return indices_.size() / 3; }
  bool Empty() const { return TriangleCount() == 0; }
  // Bounds of the vertices in the mesh's own space; zero size at the origin for an empty mesh.
  const Bounds& LocalBounds() const { return bounds_; }

 private:
  void ComputeBounds();

  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
};

}  // namespace burrow::engine
