#pragma once
// A mesh renderer whose mesh bends by blend-shape weights. Weights run 0..100 per shape; the morphed copy is
// rebuilt on the CPU only when a weight or the source mesh changes.
#include <vector>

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
  void Rebuild() const;

  std::vector<float> blendShapeWeights_{};
  mutable Mesh morphed_{};
  mutable uint64_t morphedSourceId_ = 0;
  mutable uint64_t morphedSourceVersion_ = 0;
  mutable bool morphDirty_ = true;
};

}  // namespace burrow::engine
