#include "engine/spline/SplineMesh.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

namespace burrow::engine {

namespace {

bool gRebuildEveryFrame = true;

bool SameKey(const SizeModifierKey& a, const SizeModifierKey& b) {
  return a.start == b.start && a.end == b.end && a.centerStart == b.centerStart && a.centerEnd == b.centerEnd &&
         a.blend == b.blend && a.size == b.size && a.interpolation == b.interpolation;
}

bool SameKeys(const std::vector<SizeModifierKey>& a, const std::vector<SizeModifierKey>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameKey);
}

int CopiesOf(const SplineMeshChannel& channel) {
  return channel.mesh ? std::max(channel.count, 0) : 0;
}

// A fixed value in [0, 1] per (seed, channel, copy), so rebuilding never reshuffles the copies.
float CopyRandom(int seed, int channel, int copy) {
  uint64_t x = (static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 32) ^
               (static_cast<uint64_t>(static_cast<uint32_t>(channel)) << 20) ^ static_cast<uint32_t>(copy);
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<float>(x >> 40) / static_cast<float>(1ull << 24);
}

Mat4 LocalMatrix(const Transform& t) {
  return glm::translate(Mat4(1.f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
         glm::scale(Mat4(1.f), t.LocalScale());
}

}  // namespace

void SplineMesh::Describe(TypeBuilder<SplineMesh>& type) {
  type.Field("spline", &SplineMesh::spline_, "empty: the Spline on the same object")
      .Field("channels", &SplineMesh::channels_, "mesh, count, minScale, maxScale, seed")
      .Field("sizeModifier", &SplineMesh::keys_, "start, end, centerStart, centerEnd, blend, size, curve");
}

void SplineMesh::OnCreate() {
  mesh_->name = GetGameObject().Name();
  if (NeedsRebuild()) Rebuild();
  if (auto* renderer = GetGameObject().GetComponent<MeshRenderer>()) renderer->SetMesh(mesh_);
}

void SplineMesh::OnLateUpdate() {
  if (gRebuildEveryFrame && NeedsRebuild()) Rebuild();
}

void SplineMesh::SetRebuildEveryFrame(bool on) { gRebuildEveryFrame = on; }
bool SplineMesh::RebuildEveryFrame() { return gRebuildEveryFrame; }

Spline* SplineMesh::GetSpline() const {
  if (!spline_.IsNull()) return spline_.Get();
  return GetGameObject().GetComponent<Spline>();
}

SplineMeshChannel& SplineMesh::GetChannel(int index) {
  assert(index >= 0 && index < ChannelCount() && "spline mesh channel index out of range");
  return channels_[static_cast<size_t>(index)];
}

const SplineMeshChannel& SplineMesh::GetChannel(int index) const {
  assert(index >= 0 && index < ChannelCount() && "spline mesh channel index out of range");
  return channels_[static_cast<size_t>(index)];
}

int SplineMesh::AddChannel(const SplineMeshChannel& channel) {
  channels_.push_back(channel);
  return ChannelCount() - 1;
}

SizeModifierKey& SplineMesh::GetKey(int index) {
  assert(index >= 0 && index < KeyCount() && "size-modifier key index out of range");
  return keys_[static_cast<size_t>(index)];
}

const SizeModifierKey& SplineMesh::GetKey(int index) const {
  assert(index >= 0 && index < KeyCount() && "size-modifier key index out of range");
  return keys_[static_cast<size_t>(index)];
}

void SplineMesh::SetKey(int index, const SizeModifierKey& key) {
  GetKey(index) = key;
}

int SplineMesh::AddKey(const SizeModifierKey& key) {
  keys_.push_back(key);
  return KeyCount() - 1;
}

bool SplineMesh::NeedsRebuild() const {
  if (dirty_) return true;
  const Spline* spline = GetSpline();
  if (ComponentRefBase(spline) != builtSpline_) return true;
  if (spline && (spline->PointsVersion() != builtPointsVersion_ || SplineToMesh(*spline) != builtToMesh_)) return true;
  if (channels_ != builtChannels_ || !SameKeys(keys_, builtKeys_)) return true;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].mesh && channels_[i].mesh->Version() != builtMeshVersions_[i]) return true;
  return false;
}

void SplineMesh::Rebuild() {
  Mesh& out = *mesh_;
  const Spline* spline = GetSpline();
  const SplinePath* path = spline ? &spline->Path() : nullptr;
  bool drawable = path && path->SegmentCount() > 0;

  size_t vertexCount = 0;
  size_t indexCount = 0;
  if (drawable) {
    for (const SplineMeshChannel& channel : channels_) {
      size_t copies = static_cast<size_t>(CopiesOf(channel));
      vertexCount += copies * (channel.mesh ? channel.mesh->positions.size() : 0);
      indexCount += copies * (channel.mesh ? channel.mesh->indices.size() : 0);
    }
  }
  // Same sizes as last time: these keep their storage.
  out.positions.resize(vertexCount);
  out.normals.resize(vertexCount);
  out.uvs.resize(vertexCount);
  out.colors.resize(vertexCount);
  out.indices.resize(indexCount);
  out.subMeshes.resize(channels_.size());

  Mat4 toMesh = spline ? SplineToMesh(*spline) : Mat4(1.f);
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toMesh)));
  double length = drawable ? path->Length() : 0.0;
  size_t vertex = 0;
  size_t index = 0;
  for (int c = 0; c < ChannelCount(); ++c) {
    SubMesh& sub = out.subMeshes[static_cast<size_t>(c)];
    sub.indexStart = static_cast<uint32_t>(index);
    if (drawable) BuildChannel(*path, length, toMesh, normalMatrix, c, vertex, index);
    sub.indexCount = static_cast<uint32_t>(index) - sub.indexStart;
  }
  assert(vertex == vertexCount && index == indexCount && "every vertex and index is written");

  out.MarkChanged();
  Remember(spline, toMesh);
}

const MeshPtr& SplineMesh::GetMesh() {
  if (NeedsRebuild()) Rebuild();
  return mesh_;
}

// The spline's own space mapped into this object's. When the spline's object is this one or an
// ancestor, the chain of local matrices is used, so moving the whole rig changes nothing and the
// mesh is not rebuilt for it.
Mat4 SplineMesh::SplineToMesh(const Spline& spline) const {
  if (spline.StoredSpace() == Spline::Space::Local) {
    const Transform& splineTransform = spline.GetTransform();
    Mat4 chain(1.f);
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
      if (t == &splineTransform) return t == &GetTransform() ? Mat4(1.f) : glm::inverse(chain);
      chain = LocalMatrix(*t) * chain;
    }
  }
  return GetTransform().WorldToLocal() * spline.PathToWorld();
}

// Each vertex is placed on the curve at the arc-length fraction its z stands for, pushed out along the
// sample's right and up by its x and y times the copy scale and the local size. Normals follow the
// inverse transpose of that local stretch, so inflating the cross-section tilts them correctly.
void SplineMesh::BuildChannel(const SplinePath& path, double length, const Mat4& toMesh, const glm::mat3& normalMatrix,
                              int channelIndex, size_t& vertex, size_t& index) {
  const SplineMeshChannel& channel = channels_[static_cast<size_t>(channelIndex)];
  int copies = CopiesOf(channel);
  if (copies == 0) return;
  const Mesh& source = *channel.mesh;
  Mesh& out = *mesh_;
  size_t sourceVertices = source.positions.size();

  float zMin = std::numeric_limits<float>::max();
  float zMax = std::numeric_limits<float>::lowest();
  for (const Vec3& p : source.positions) {
    zMin = std::min(zMin, p.z);
    zMax = std::max(zMax, p.z);
  }
  float zRange = sourceVertices > 0 ? zMax - zMin : 0.f;
  // How far one unit of source z reaches along the curve.
  float stretch = zRange > 0.f ? static_cast<float>(length) / static_cast<float>(copies) / zRange : 1.f;

  for (int k = 0; k < copies; ++k) {
    Vec3 scale = channel.minScale;
    if (channel.maxScale != channel.minScale)
      scale += (channel.maxScale - channel.minScale) * CopyRandom(channel.seed, channelIndex, k);

    uint32_t base = static_cast<uint32_t>(vertex);
    float lastU = std::numeric_limits<float>::quiet_NaN();
    SplineSample sample;
    float size = 1.f;
    for (size_t i = 0; i < sourceVertices; ++i, ++vertex) {
      const Vec3& p = source.positions[i];
      float u = zRange > 0.f ? (p.z - zMin) / zRange : 0.5f;
      // Rings of a source mesh share their z: one curve lookup per ring.
      if (!(u == lastU)) {
        lastU = u;
        double fraction = (static_cast<double>(k) + u) / copies;
        double percent = length > 0.0 ? path.Travel(0.0, static_cast<float>(fraction * length), true) : fraction;
        sample = path.Evaluate(percent);
        size = SizeAt(keys_, static_cast<float>(fraction), sample.size);
      }
      float a = scale.x * size;
      float b = scale.y * size;
      Vec3 position = sample.position + sample.right * (p.x * a) + sample.up * (p.y * b);
      out.positions[vertex] = Vec3(toMesh * Vec4(position, 1.f));

      // Cofactors of diag(a, b, stretch): the inverse transpose without dividing by a zero scale.
      Vec3 n = source.normals.empty() ? Vec3(0.f, 1.f, 0.f) : source.normals[i];
      Vec3 bent = sample.right * (n.x * b * stretch) + sample.up * (n.y * a * stretch) + sample.forward * (n.z * a * b);
      Vec3 normal = normalMatrix * bent;
      float normalLength = glm::length(normal);
      out.normals[vertex] = normalLength > 1e-12f ? normal / normalLength : glm::normalize(normalMatrix * sample.up);

      out.uvs[vertex] = source.uvs.empty() ? Vec2(0.f) : source.uvs[i];
      Color tint = source.colors.empty() ? Color{} : source.colors[i];
      out.colors[vertex] = {tint.r * sample.color.r, tint.g * sample.color.g, tint.b * sample.color.b,
                            tint.a * sample.color.a};
    }
    for (uint32_t sourceIndex : source.indices) out.indices[index++] = base + sourceIndex;
  }
}

void SplineMesh::Remember(const Spline* spline, const Mat4& toMesh) {
  dirty_ = false;
  builtSpline_ = ComponentRefBase(spline);
  builtPointsVersion_ = spline ? spline->PointsVersion() : 0;
  builtToMesh_ = toMesh;
  builtChannels_ = channels_;
  builtKeys_ = keys_;
  builtMeshVersions_.resize(channels_.size());
  for (size_t i = 0; i < channels_.size(); ++i)
    builtMeshVersions_[i] = channels_[i].mesh ? channels_[i].mesh->Version() : 0;
}

}  // namespace burrow::engine
