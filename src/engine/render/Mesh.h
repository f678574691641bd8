#pragma once
// Triangle mesh data on the CPU. The renderer uploads it and re-uploads whenever Version() changes, so code
// that edits the arrays calls MarkChanged() afterwards (spline meshes, morphed bodies).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/core/Bounds.h"

namespace burrow::engine {

// Built-in shapes, all centred on the origin unless noted:
//   Box 1 x 1 x 1; Sphere diameter 1; Cylinder diameter 1, height 2; Capsule diameter 1, height 2;
//   Cone base diameter 1 at y = -0.5, tip at y = +0.5; Plane 10 x 10 in xz facing +y; Quad 1 x 1 in xy facing -z;
//   Stickman about 1.8 high standing on y = 0, facing +z, two sub-meshes (0 costume, 1 skin) and five blend
//   shapes (head size, chubby, fat, female, sphere head).
enum class PrimitiveKind { Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad, Stickman };

const char* PrimitiveKindName(PrimitiveKind kind);
std::optional<PrimitiveKind> PrimitiveKindFromName(std::string_view name);

// Per-vertex position and normal offsets applied with a weight (0..100, as scene data gives it).
struct BlendShape {
  std::string name;
  std::vector<Vec3> deltaPositions{};
  std::vector<Vec3> deltaNormals{};  // empty: normals are left alone
};

// A range of the index list drawn with one material.
struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  // The cached shared mesh of a built-in shape. Callers must not edit it: Clone() it first.
  static std::shared_ptr<Mesh> Primitive(PrimitiveKind kind);
  // "Box", "Sphere", ... (the shared primitive) or "meshes/Name" (assets/meshes/Name.json under the material
  // asset root, cached): {"positions": [[x, y, z], ...], "indices": [...], optional "normals", "uvs", "colors"}.
  // Null with `error` naming the culprit when it cannot be read.
  static std::shared_ptr<Mesh> Load(std::string_view name, std::string* error = nullptr);
  // A fresh, editable copy with its own identity.
  std::shared_ptr<Mesh> Clone() const { return std::make_shared<Mesh>(*this); }

  std::string name;
  std::vector<Vec3> positions{};
  std::vector<Vec3> normals{};   // one per position, or empty (the renderer then uses +y)
  std::vector<Vec2> uvs{};       // one per position, or empty
  std::vector<Color> colors{};   // one per position, or empty (white)
  std::vector<uint32_t> indices{};  // triangles; cross(b - a, c - a) points out of the surface
  std::vector<SubMesh> subMeshes{};  // empty: one sub-mesh over all indices
  std::vector<BlendShape> blendShapes{};
  // Per vertex, the rigid part that moves it when the mesh is posed (StickmanRig); empty for unposed meshes.
  std::vector<uint8_t> joints{};
  Bounds bounds{};
  // A coarser stand-in the renderer draws while the mesh covers only a few pixels (the round primitives
  // have one). Copies do not keep it: an edited copy would no longer match it.
  std::shared_ptr<const Mesh> simpler{};
  // As a stand-in: drawn in place of the finer mesh while that one's bounding radius is under this many pixels.
  float drawBelowPixels = 0.f;

  int SubMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int index) const;

  // Bounds from positions; normals from triangles (smooth over shared vertices).
  void RecalculateBounds();
  void RecalculateNormals();
  // Appends `other` moved by `transform` (normals turned with it); its sub-meshes are not kept.
  void Append(const Mesh& other, const Mat4& transform = Mat4(1.f), const Color& tint = Color{});

  // Bumps the version so the renderer uploads the arrays again; recomputes the bounds.
  void MarkChanged();
  uint64_t Version() const { return version_; }
  // Stable identity for GPU caches (copies get a new one).
  uint64_t Id() const { return id_; }

 private:
  uint64_t id_ = 0;
  uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace burrow::engine
