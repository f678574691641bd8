#pragma once
// A mesh renderer whose mesh bends by blend-shape weights and, for meshes with joints (the stickman), by the
// pose of the nearest Animator on its object or above it. Weights run 0..100 per shape; the morphed copy is
// rebuilt on the CPU only when a weight or the source mesh changes, the posed copy only when the pose does.
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"

namespace burrow::engine {

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static void Describe(TypeBuilder<SkinnedMeshRenderer>& type);

  // Blend shapes beyond the mesh's own count read 0 and are ignored when set.
  float GetBlendShapeWeight(int index) const;
  void SetBlendShapeWeight(int index, float weight);
  int BlendShapeCount() const;

  const Mesh* DrawMesh() const override;

 private:
  const Mesh& Morphed() const;
  void Rebuild() const;

  std::vector<float> blendShapeWeights_{};
  mutable Mesh morphed_{};
  mutable uint64_t morphedSourceId_ = 0;
  mutable uint64_t morphedSourceVersion_ = 0;
  mutable bool morphDirty_ = true;
  mutable Mesh posed_{};
  mutable StickmanPose lastPose_{};
  mutable uint64_t posedFromId_ = 0;  // the shaped mesh the posed copy was made from
  mutable uint64_t posedFromVersion_ = 0;
};

}  // namespace burrow::engine
