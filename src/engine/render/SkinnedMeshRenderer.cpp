#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/StickmanRig.h"

namespace burrow::engine {

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& type) {
  type.Inherit<MeshRenderer>();
  type.Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights_, "weight per blend shape, 0..100");
}

int SkinnedMeshRenderer::BlendShapeCount() const {
  return mesh ? static_cast<int>(mesh->blendShapes.size()) : 0;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || index >= static_cast<int>(blendShapeWeights_.size())) return 0.f;
  return blendShapeWeights_[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= BlendShapeCount()) return;
  if (blendShapeWeights_.size() <= static_cast<size_t>(index)) blendShapeWeights_.resize(static_cast<size_t>(index) + 1, 0.f);
  if (blendShapeWeights_[static_cast<size_t>(index)] == weight) return;
  blendShapeWeights_[static_cast<size_t>(index)] = weight;
  morphDirty_ = true;
}

const Mesh* SkinnedMeshRenderer::DrawMesh() const {
  if (!mesh) return nullptr;
  const Mesh& shaped = Morphed();
  if (shaped.joints.size() != shaped.positions.size()) return &shaped;
  const Animator* animator = GetGameObject().GetComponentInParent<Animator>();
  if (!animator || !animator->GetController()) return &shaped;
  const StickmanPose pose = ComputeStickmanPose(*animator, animator->PlaybackTime());
  if (posedFromId_ != shaped.Id() || posedFromVersion_ != shaped.Version()) {
    posed_ = shaped;
    posedFromId_ = shaped.Id();
    posedFromVersion_ = shaped.Version();
  } else if (pose == lastPose_) {
    return &posed_;
  }
  PoseStickman(pose, shaped, posed_);
  posed_.MarkChanged();
  lastPose_ = pose;
  return &posed_;
}

const Mesh& SkinnedMeshRenderer::Morphed() const {
  if (mesh->blendShapes.empty()) return *mesh;
  if (morphDirty_ || morphedSourceId_ != mesh->Id() || morphedSourceVersion_ != mesh->Version()) Rebuild();
  return morphed_;
}

void SkinnedMeshRenderer::Rebuild() const {
  const Mesh& source = *mesh;
  if (morphedSourceId_ != source.Id() || morphed_.positions.size() != source.positions.size()) {
    morphed_ = source;  // copies the arrays; the morphed mesh keeps its own identity
    morphed_.blendShapes.clear();
  } else {
    morphed_.positions = source.positions;
    morphed_.normals = source.normals;
  }
  for (size_t shape = 0; shape < source.blendShapes.size() && shape < blendShapeWeights_.size(); ++shape) {
    const float w = blendShapeWeights_[shape] / 100.f;
    if (w == 0.f) continue;
    const BlendShape& blend = source.blendShapes[shape];
    for (size_t i = 0; i < blend.deltaPositions.size() && i < morphed_.positions.size(); ++i)
      morphed_.positions[i] += blend.deltaPositions[i] * w;
    for (size_t i = 0; i < blend.deltaNormals.size() && i < morphed_.normals.size(); ++i)
      morphed_.normals[i] += blend.deltaNormals[i] * w;
  }
  morphed_.MarkChanged();
  morphedSourceId_ = source.Id();
  morphedSourceVersion_ = source.Version();
  morphDirty_ = false;
}

}  // namespace burrow::engine
