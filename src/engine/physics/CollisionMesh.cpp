/*
 * Holds triangle geometry together with bounds that are computed once, in the constructor.
 * Combining bakes several placed meshes into one: it sums the sizes, appends transformed vertices
 * and shifted indices, then passes the result through the same constructor. The combined bounds
 * therefore come from the transformed points, not from merging the parts' boxes.
 */
#include "engine/physics/CollisionMesh.h"

#include <cassert>

namespace burrow::engine {

CollisionMesh::CollisionMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {
  assert(indices_.size() % 3 == 0 && "a collision mesh takes three indices per triangle");
  ComputeBounds();
}

CollisionMesh CollisionMesh::Combine(std::span<const CombineEntry> entries) {
  size_t vertexCount = 0, indexCount = 0;
  for (const CombineEntry& entry : entries) {
    if (!entry.mesh) continue;
    vertexCount += entry.mesh->vertices_.size();
    indexCount += entry.mesh->indices_.size();
  }
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
  vertices.reserve(vertexCount);
  indices.reserve(indexCount);
  for (const CombineEntry& entry : entries) {
    if (!entry.mesh) continue;
    // An entry's indices count from its own first vertex, so they shift by what is already
    // appended: after a 4-vertex mesh, index 2 of the next one becomes 6.
    auto base = static_cast<uint32_t>(vertices.size());
    for (const Vec3& v : entry.mesh->vertices_) vertices.push_back(Vec3(entry.transform * Vec4(v, 1.f)));
    for (uint32_t index : entry.mesh->indices_) indices.push_back(base + index);
  }
  return CollisionMesh(std::move(vertices), std::move(indices));
}

void CollisionMesh::ComputeBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  Vec3 lo = vertices_.front(), hi = vertices_.front();
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

}  // namespace burrow::engine
