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

// Arc length is measured at this many points per row of the path's table, so a copy's edge lands where an
// exact walk along the curve puts it (to well under a millimetre on the worm).
constexpr int kArcStepsPerRow = 4;
// The curve is sampled at least this many times along each copy and at least as finely as the arc-length
// table; vertices in between are interpolated, which keeps a build to a few hundred curve evaluations.
constexpr int kMinStationsPerCopy = 8;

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

Color LerpColor(const Color& a, const Color& b, float t) {
  return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
          LerpUnclamped(a.a, b.a, t)};
}

Mat4 LocalMatrix(const Transform& t) {
  return glm::translate(Mat4(1.f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
         glm::scale(Mat4(1.f), t.LocalScale());
}

}  // namespace

void SplineMesh::Describe(TypeBuilder<SplineMesh>& type) {
  type.Field("spline", &SplineMesh::spline_, "empty: the Spline on the same object")
      .Field("channels", &SplineMesh::channels_, "mesh, count, minScale, maxScale, seed", Entries(16))
      .Field("sizeModifier", &SplineMesh::keys_, "start, end, centerStart, centerEnd, blend, size, curve");
}

void SplineMesh::OnCreate() {
  mesh_->name = GetGameObject().Name();
  if (NeedsRebuild()) Rebuild();
  if (auto* renderer = GetGameObject().GetComponent<MeshRenderer>()) {
    renderer->SetMesh(mesh_);
    renderer->SetMeshSource(this, this);
  }
}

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
  if (drawable) {
    // One set of stations serves every channel: fine enough for the channel with the most copies.
    int mostCopies = 0;
    for (const SplineMeshChannel& channel : channels_) mostCopies = std::max(mostCopies, CopiesOf(channel));
    BuildArcTable(*path);
    int arcSteps = static_cast<int>(arcTable_.size()) - 1;
    BuildStations(*path, length, std::max(arcSteps, kMinStationsPerCopy * mostCopies), toMesh, normalMatrix);
  }
  size_t vertex = 0;
  size_t index = 0;
  for (int c = 0; c < ChannelCount(); ++c) {
    SubMesh& sub = out.subMeshes[static_cast<size_t>(c)];
    sub.indexStart = static_cast<uint32_t>(index);
    if (drawable) BuildChannel(c, length, vertex, index);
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

// Rows of the path's table carry exact fractions; the points between them measure the chord from the row's
// start, as SplinePath::Travel does, so both agree on where a distance along the curve lies.
void SplineMesh::BuildArcTable(const SplinePath& path) {
  const std::vector<SplinePath::TableEntry>& table = path.Table();
  arcTable_.clear();
  arcTable_.push_back({table.front().percent, table.front().distance});
  for (size_t k = 0; k + 1 < table.size(); ++k) {
    const SplinePath::TableEntry& a = table[k];
    const SplinePath::TableEntry& b = table[k + 1];
    double span = b.distance - a.distance;
    for (int i = 1; i < kArcStepsPerRow; ++i) {
      double percent = a.percent + (b.percent - a.percent) * i / kArcStepsPerRow;
      Vec3 at = Vec3(path.LocalToWorld() * Vec4(path.EvaluatePosition(percent), 1.f));
      double chord = std::min(static_cast<double>(glm::length(at - a.position)), span);
      arcTable_.push_back({percent, std::max(a.distance + chord, arcTable_.back().distance)});
    }
    arcTable_.push_back({b.percent, std::max(b.distance, arcTable_.back().distance)});
  }
}

// `count` + 1 stations evenly spaced by arc length from the head (0) to the tail (1), each with the size the
// keys give it there.
void SplineMesh::BuildStations(const SplinePath& path, double length, int count, const Mat4& toMesh,
                               const glm::mat3& normalMatrix) {
  glm::mat3 linear(toMesh);
  stations_.resize(static_cast<size_t>(count) + 1);
  size_t row = 0;
  for (int j = 0; j <= count; ++j) {
    double fraction = static_cast<double>(j) / count;
    double percent = fraction;
    if (length > 0.0) {
      double distance = fraction * length;
      while (row + 2 < arcTable_.size() && arcTable_[row + 1].distance < distance) ++row;
      const ArcPoint& a = arcTable_[row];
      const ArcPoint& b = arcTable_[std::min(row + 1, arcTable_.size() - 1)];
      double span = b.distance - a.distance;
      double t = span > 0.0 ? std::clamp((distance - a.distance) / span, 0.0, 1.0) : 0.0;
      percent = a.percent + (b.percent - a.percent) * t;
    }
    SplineSample sample = path.Evaluate(percent);
    Station& station = stations_[static_cast<size_t>(j)];
    station.position = Vec3(toMesh * Vec4(sample.position, 1.f));
    station.right = linear * sample.right;
    station.up = linear * sample.up;
    station.normalRight = normalMatrix * sample.right;
    station.normalUp = normalMatrix * sample.up;
    station.normalForward = normalMatrix * sample.forward;
    station.size = SizeAt(keys_, static_cast<float>(fraction), sample.size);
    station.color = sample.color;
  }
}

// Each vertex is placed on the curve at the arc-length fraction its z stands for, pushed out along the
// curve's right and up by its x and y times the copy scale and the local size. Normals follow the inverse
// transpose of that local stretch, so inflating the cross-section tilts them correctly. Everything about the
// curve is read from the stations and interpolated between the two either side of the vertex.
void SplineMesh::BuildChannel(int channelIndex, double length, size_t& vertex, size_t& index) {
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
  const int intervals = static_cast<int>(stations_.size()) - 1;
  // Station steps per copy and per unit of u.
  const float stepsPerCopy = static_cast<float>(intervals) / static_cast<float>(copies);

  // Plain pointers: the loop below runs for every vertex of every copy on every rebuild.
  const Vec3* positions = source.positions.data();
  const Vec3* normals = source.normals.empty() ? nullptr : source.normals.data();
  const Vec2* uvs = source.uvs.empty() ? nullptr : source.uvs.data();
  const Color* tints = source.colors.empty() ? nullptr : source.colors.data();
  const Station* stations = stations_.data();
  Vec3* outPositions = out.positions.data();
  Vec3* outNormals = out.normals.data();
  Vec2* outUvs = out.uvs.data();
  Color* outColors = out.colors.data();

  const float toU = zRange > 0.f ? 1.f / zRange : 0.f;
  size_t v = vertex;
  for (int k = 0; k < copies; ++k) {
    Vec3 scale = channel.minScale;
    if (channel.maxScale != channel.minScale)
      scale += (channel.maxScale - channel.minScale) * CopyRandom(channel.seed, channelIndex, k);

    uint32_t base = static_cast<uint32_t>(v);
    float lastU = std::numeric_limits<float>::quiet_NaN();
    Station at;
    for (size_t i = 0; i < sourceVertices; ++i, ++v) {
      const Vec3& p = positions[i];
      float u = zRange > 0.f ? (p.z - zMin) * toU : 0.5f;
      // Rings of a source mesh share their z: one interpolation per ring.
      if (!(u == lastU)) {
        lastU = u;
        float step = (static_cast<float>(k) + u) * stepsPerCopy;
        if (!(step > 0.f)) step = 0.f;  // NaN reads as the start
        int j = std::min(static_cast<int>(step), intervals - 1);
        float t = std::min(step - static_cast<float>(j), 1.f);
        const Station& a = stations[j];
        const Station& b = stations[j + 1];
        at.position = LerpUnclamped(a.position, b.position, t);
        at.right = LerpUnclamped(a.right, b.right, t);
        at.up = LerpUnclamped(a.up, b.up, t);
        at.normalRight = LerpUnclamped(a.normalRight, b.normalRight, t);
        at.normalUp = LerpUnclamped(a.normalUp, b.normalUp, t);
        at.normalForward = LerpUnclamped(a.normalForward, b.normalForward, t);
        at.size = LerpUnclamped(a.size, b.size, t);
        at.color = LerpColor(a.color, b.color, t);
      }
      float a = scale.x * at.size;
      float b = scale.y * at.size;
      outPositions[v] = at.position + at.right * (p.x * a) + at.up * (p.y * b);

      // Cofactors of diag(a, b, stretch): the inverse transpose without dividing by a zero scale.
      Vec3 n = normals ? normals[i] : Vec3(0.f, 1.f, 0.f);
      Vec3 normal = at.normalRight * (n.x * b * stretch) + at.normalUp * (n.y * a * stretch) +
                    at.normalForward * (n.z * a * b);
      float lengthSq = glm::dot(normal, normal);
      outNormals[v] = lengthSq > 1e-24f ? normal * (1.f / std::sqrt(lengthSq)) : glm::normalize(at.normalUp);

      outUvs[v] = uvs ? uvs[i] : Vec2(0.f);
      Color tint = tints ? tints[i] : Color{};
      outColors[v] = {tint.r * at.color.r, tint.g * at.color.g, tint.b * at.color.b, tint.a * at.color.a};
    }
    uint32_t* outIndices = out.indices.data() + index;
    for (size_t i = 0; i < source.indices.size(); ++i) outIndices[i] = base + source.indices[i];
    index += source.indices.size();
  }
  vertex = v;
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
