#pragma once
// A mesh renderer whose mesh bends by blend-shape weights and, for meshes with joints (the stickman), by the
// pose of the nearest Animator on its object or above it. Weights run 0..100 per shape; the morphed copy is
// rebuilt on the CPU only when a weight or the source mesh changes, the posed copy only when the pose does.
#include <array>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StickmanRig.h"

namespace burrow::engine {

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static void Describe(TypeBuilder<SkinnedMeshRenderer>& type);
  SkinnedMeshRenderer() : MeshRenderer(Kind::SkinnedMesh) {}

  // The most blend shapes a pose drawn on the GPU mixes.
  static constexpr size_t kMaxGpuShapes = 8;
  // A rigid part of the unshaped mesh: an index range of one sub-mesh that one joint moves.
  struct Part {
    int subMesh = 0;
    uint32_t indexStart = 0, indexCount = 0;
    uint8_t joint = 0;
  };
  // What drawing the posed stickman on the GPU needs: its parts, where each joint puts its part, and the blend
  // weights as fractions. False for anything else (no joints, no animator posing it, a part that is not rigid,
  // too many shapes): that is drawn from DrawMesh, shaped and posed on the CPU.
  bool GpuPose(const std::vector<Part>*& parts, std::array<Mat4, kStickmanJointCount>& joints,
               std::array<float, kMaxGpuShapes>& weights) const;
  // After GpuPose: the parts of the mesh's simpler stand-in, posed by the same joints and shaped by the same
  // weights; null when it has none that fits.
  const std::vector<Part>* SimplerParts() const { return simplerParts_.empty() ? nullptr : &simplerParts_; }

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
  // The parts of the unshaped mesh, found again when it changes; empty when it has no rigid parts.
  mutable std::vector<Part> parts_{};
  mutable std::vector<Part> simplerParts_{};
  mutable uint64_t partsOfId_ = 0;
  mutable uint64_t partsOfVersion_ = 0;
};

}  // namespace burrow::engine
