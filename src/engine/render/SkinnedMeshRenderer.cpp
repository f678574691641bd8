/*
 * Produces the mesh to draw for a renderer shaped by blend weights and posed by an Animator, in
 * one of two ways. DrawMesh works on the CPU: the source mesh goes through Morphed, which calls
 * Rebuild when its copy is stale, and the result is then turned by joint. GpuPose instead leaves
 * the vertices alone and hands out index ranges, joint matrices and weight fractions. Both keep
 * mutable caches checked against a mesh's Id and Version, so const calls write to the object.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/StickmanRig.h"

namespace burrow::engine {

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& type) {
  type.Inherit<MeshRenderer>();
  type.Field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights_, "weight per blend shape, 0..100");
}

// Counts 0 without a mesh, which makes SetBlendShapeWeight ignore every index until one is
// assigned.
int SkinnedMeshRenderer::BlendShapeCount() const {
  return mesh ? static_cast<int>(mesh->blendShapes.size()) : 0;
}

// The list may be shorter than the mesh's shape count, since it grows on demand; a weight not
// stored reads 0.
float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || index >= static_cast<int>(blendShapeWeights_.size())) return 0.f;
  return blendShapeWeights_[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= BlendShapeCount()) return;
  // Setting index 3 on an empty list makes four entries, the first three 0.
  if (blendShapeWeights_.size() <= static_cast<size_t>(index)) blendShapeWeights_.resize(static_cast<size_t>(index) + 1, 0.f);
  // An equal weight leaves the morphed copy valid and saves a rebuild.
  if (blendShapeWeights_[static_cast<size_t>(index)] == weight) return;
  blendShapeWeights_[static_cast<size_t>(index)] = weight;
  morphDirty_ = true;
}

const Mesh* SkinnedMeshRenderer::DrawMesh() const {
  if (!mesh) return nullptr;
  const Mesh& shaped = Morphed();
  // Posing needs one joint per vertex; other meshes are drawn shaped but unposed.
  if (shaped.joints.size() != shaped.positions.size()) return &shaped;
  const Animator* animator = GetGameObject().GetComponentInParent<Animator>();
  if (!animator || !animator->GetController()) return &shaped;
  const StickmanPose pose = ComputeStickmanPose(*animator, animator->PlaybackTime());
  // The shaped mesh is compared before the pose, because a weight change under a still pose must
  // also renew the posed copy. The full copy brings over the indices and joints, which
  // PoseStickman does not write.
  if (posedFromId_ != shaped.Id() || posedFromVersion_ != shaped.Version()) {
    posed_ = shaped;
    posedFromId_ = shaped.Id();
    posedFromVersion_ = shaped.Version();
  } else if (pose == lastPose_) {
    return &posed_;
  }
  // Poses from the shaped mesh, not from the last posed result, so turns do not add up from frame
  // to frame.
  PoseStickman(pose, shaped, posed_);
  posed_.MarkChanged();
  lastPose_ = pose;
  return &posed_;
}

namespace {

// Runs of triangles whose corners all follow the same joint. False when one mixes joints (it bends), when the
// mesh has no joints, or when its shapes cannot be mixed on the GPU.
bool FindRigidParts(const Mesh& mesh, std::vector<SkinnedMeshRenderer::Part>& parts) {
  parts.clear();
  if (mesh.joints.size() != mesh.positions.size() || mesh.blendShapes.size() > SkinnedMeshRenderer::kMaxGpuShapes)
    return false;
  for (const BlendShape& shape : mesh.blendShapes)
    if (shape.deltaPositions.size() != mesh.positions.size() || !shape.deltaNormals.empty()) return false;
  for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
    const SubMesh range = mesh.GetSubMesh(sub);
    // Steps through whole triangles; one or two leftover indices at the end of a range are passed
    // over.
    for (uint32_t t = range.indexStart; t + 2 < range.indexStart + range.indexCount; t += 3) {
      const uint8_t joint = mesh.joints[mesh.indices[t]];
      if (mesh.joints[mesh.indices[t + 1]] != joint || mesh.joints[mesh.indices[t + 2]] != joint ||
          joint >= kStickmanJointCount) {
        parts.clear();
        return false;
      }
      // A part grows while sub-mesh and joint stay the same. Three triangles from index 0 with
      // joints 0, 0 and 2 give two parts: six indices from 0 for joint 0, then three from 6 for
      // joint 2.
      if (parts.empty() || parts.back().subMesh != sub || parts.back().joint != joint)
        parts.push_back(SkinnedMeshRenderer::Part{sub, t, 0, joint});
      parts.back().indexCount += 3;
    }
  }
  return !parts.empty();
}

}  // namespace

bool SkinnedMeshRenderer::GpuPose(const std::vector<Part>*& parts, std::array<Mat4, kStickmanJointCount>& joints,
                                  std::array<float, kMaxGpuShapes>& weights) const {
  if (!mesh || mesh->joints.size() != mesh->positions.size() || mesh->blendShapes.size() > kMaxGpuShapes) return false;
  for (const BlendShape& shape : mesh->blendShapes)
    if (shape.deltaPositions.size() != mesh->positions.size() || !shape.deltaNormals.empty()) return false;
  const Animator* animator = GetGameObject().GetComponentInParent<Animator>();
  if (!animator || !animator->GetController()) return false;

  // Parts depend only on the mesh's triangles, joints and shapes, so they are kept until its
  // identity or version differs, while the pose and weights below are worked out on each call.
  if (partsOfId_ != mesh->Id() || partsOfVersion_ != mesh->Version()) {
    partsOfId_ = mesh->Id();
    partsOfVersion_ = mesh->Version();
    simplerParts_.clear();
    if (!FindRigidParts(*mesh, parts_)) {
      partsOfVersion_ = 0;  // looked at again only if the mesh changes
      return false;
    }
    // The stand-in must take the same weights and joints, so the same shapes in the same order.
    const Mesh* simpler = mesh->simpler.get();
    if (simpler && simpler->blendShapes.size() == mesh->blendShapes.size() &&
        simpler->SubMeshCount() == mesh->SubMeshCount())
      FindRigidParts(*simpler, simplerParts_);  // leaves none when the stand-in cannot be posed
  }
  if (parts_.empty()) return false;
  parts = &parts_;
  joints = StickmanJointMatrices(ComputeStickmanPose(*animator, animator->PlaybackTime()));
  // Shapes with no stored weight stay at 0, and a stored 50 becomes 0.5.
  weights.fill(0.f);
  for (size_t i = 0; i < mesh->blendShapes.size() && i < blendShapeWeights_.size(); ++i)
    weights[i] = blendShapeWeights_[i] / 100.f;
  return true;
}

// Needs a mesh; both DrawMesh and Rebuild rely on that check having been made. Without blend
// shapes the source itself is returned and nothing is copied.
const Mesh& SkinnedMeshRenderer::Morphed() const {
  if (mesh->blendShapes.empty()) return *mesh;
  if (morphDirty_ || morphedSourceId_ != mesh->Id() || morphedSourceVersion_ != mesh->Version()) Rebuild();
  return morphed_;
}

void SkinnedMeshRenderer::Rebuild() const {
  const Mesh& source = *mesh;
  // A different source or vertex count needs the whole mesh copied. Otherwise only the two arrays
  // that shapes alter go back to their unshaped values, so deltas from the last rebuild do not
  // pile up.
  if (morphedSourceId_ != source.Id() || morphed_.positions.size() != source.positions.size()) {
    morphed_ = source;  // copies the arrays; the morphed mesh keeps its own identity
    morphed_.blendShapes.clear();
  } else {
    morphed_.positions = source.positions;
    morphed_.normals = source.normals;
  }
  for (size_t shape = 0; shape < source.blendShapes.size() && shape < blendShapeWeights_.size(); ++shape) {
    // At weight 25 a delta of 0.4 moves a vertex by 0.1, and several shapes simply add together.
    const float w = blendShapeWeights_[shape] / 100.f;
    if (w == 0.f) continue;
    const BlendShape& blend = source.blendShapes[shape];
    for (size_t i = 0; i < blend.deltaPositions.size() && i < morphed_.positions.size(); ++i)
      morphed_.positions[i] += blend.deltaPositions[i] * w;
    for (size_t i = 0; i < blend.deltaNormals.size() && i < morphed_.normals.size(); ++i)
      morphed_.normals[i] += blend.deltaNormals[i] * w;
  }
  // DrawMesh compares this copy's version, so the mark is what makes it pose the new shape even
  // when the pose has not moved.
  morphed_.MarkChanged();
  morphedSourceId_ = source.Id();
  morphedSourceVersion_ = source.Version();
  morphDirty_ = false;
}

}  // namespace burrow::engine
