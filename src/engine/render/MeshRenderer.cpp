/*
 * Picks the mesh a renderer draws and keeps its material list. A live mesh source wins over
 * `mesh`, and both bounds queries go through DrawMesh, so they fit what is really drawn. One list
 * serves shared and own materials; ownsMaterials_ tells which it holds.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace burrow::engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
  type.Field("mesh", &MeshRenderer::mesh, "a primitive name (Box, Sphere, ...) or a mesh path");
  type.Field("materials", &MeshRenderer::materials_, "one material per sub-mesh, e.g. \"materials/Sand\"");
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  ownsMaterials_ = false;
}

// Clones in place, so SharedMaterials() returns the clones from then on. Null entries stay null,
// and the flag keeps later calls from cloning again.
const std::vector<MaterialPtr>& MeshRenderer::Materials() {
  if (!ownsMaterials_) {
    for (MaterialPtr& material : materials_)
      if (material) material = material->Clone();
    ownsMaterials_ = true;
  }
  return materials_;
}

void MeshRenderer::SetMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  ownsMaterials_ = true;
}

MaterialPtr MeshRenderer::GetMaterial() {
  const auto& own = Materials();
  return own.empty() ? nullptr : own.front();
}

const Mesh* MeshRenderer::DrawMesh() const {
  // The owner is tested first because meshSource_ dangles once that component is gone.
  if (meshSource_ && meshSourceOwner_.GetBase()) return meshSource_->CurrentMesh();
  return mesh.get();
}

void MeshRenderer::SetMeshSource(const Behaviour* owner, MeshSource* source) {
  meshSourceOwner_ = ComponentRefBase(owner);
  meshSource_ = source;
}

Bounds MeshRenderer::LocalBounds() const {
  const Mesh* drawn = DrawMesh();
  return drawn ? drawn->bounds : Bounds{};
}

Bounds MeshRenderer::WorldBounds() const {
  const Mesh* drawn = DrawMesh();
  if (!drawn) return Bounds{GetTransform().Position(), Vec3(0.f)};
  return drawn->bounds.Transformed(GetTransform().LocalToWorld());
}

}  // namespace burrow::engine
