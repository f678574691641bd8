#pragma once
// Draws a mesh on its object with one material per sub-mesh. Materials() hands out per-instance copies
// (made on first call) so one renderer can be recoloured without touching the shared asset.
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshSource.h"

namespace burrow::engine {

class MeshRenderer : public Drawable {
 public:
  MeshRenderer() : Drawable(Kind::Mesh) {}
  static void Describe(TypeBuilder<MeshRenderer>& type);

  // The mesh drawn; data names a primitive ("Box") or a mesh asset.
  MeshPtr mesh{};

  const MeshPtr& GetMesh() const { return mesh; }
  void SetMesh(MeshPtr newMesh) { mesh = std::move(newMesh); }

  // The materials as assigned (shared assets unless Materials() or SetMaterials replaced them).
  const std::vector<MaterialPtr>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  // The renderer's own copies: the first call clones every shared material and keeps the clones.
  const std::vector<MaterialPtr>& Materials();
  // Sets exactly these materials as the renderer's own (no copies are made).
  void SetMaterials(std::vector<MaterialPtr> materials);
  // The first material (shared / own copy), or null.
  MaterialPtr SharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
  MaterialPtr GetMaterial();

  // The mesh's bounds in local space and in world space (around the turned box); empty without a mesh.
  Bounds LocalBounds() const;
  Bounds WorldBounds() const;

  // What the renderer draws: the mesh source's current mesh while it lives, the morphed copy for skinned
  // renderers, else `mesh`.
  virtual const Mesh* DrawMesh() const;
  // `source` (the component `owner`, on this object) makes the mesh from now on and is asked for it whenever it
  // is drawn; when the owner goes, `mesh` is drawn again.
  void SetMeshSource(const Behaviour* owner, MeshSource* source);

 protected:
  explicit MeshRenderer(Kind kind) : Drawable(kind) {}

  std::vector<MaterialPtr> materials_{};
  bool ownsMaterials_ = false;
  ComponentRefBase meshSourceOwner_{};
  MeshSource* meshSource_ = nullptr;  // valid while meshSourceOwner_ is alive
};

}  // namespace burrow::engine
